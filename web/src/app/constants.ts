// Shown on the login, mode, home, set-up and game-over screens and in the play header.
export const buildStamp = '27082026144';
