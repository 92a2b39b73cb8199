import { engineLoaded, loadEngine } from '../engine/engine';

type LaterScreens = typeof import('./laterScreens');

let screens: LaterScreens | undefined;
let loading: Promise<LaterScreens> | undefined;

// What the screens after the log-in and mode screens need: their code and
// the rules engine. The page starts loading both once its first screen is
// drawn, so that start-up waits for neither.
export function loadLaterParts(): Promise<LaterScreens> {
  loading ??= Promise.all([import('./laterScreens'), loadEngine()]).then(([module]) => (screens = module));
  return loading;
}

export function laterPartsLoaded(): boolean {
  return screens !== undefined && engineLoaded();
}

// The later screens, once `loadLaterParts()` has resolved.
export function laterScreens(): LaterScreens {
  if (!screens) throw new Error('The screens after log-in are not loaded yet.');
  return screens;
}
