import type { UserRecord } from '../db/DbClient';

// A player as the store answers a fresh account, for the controller's tests.
export const ann: UserRecord = {
  userid: 7,
  name: 'ann',
  first_name: 'Ann',
  last_name: 'Lee',
  stats: { gamesPlayed: 0, wins: 0, losses: 0, vsBots: 0, vsHumans: 0 },
  created_at: '',
  updated_at: '',
};
