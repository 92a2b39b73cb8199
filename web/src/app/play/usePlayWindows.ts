import { useState } from 'react';
import type { MatchRecord } from '../../db/types';

// Which of the play screen's own windows are open. The prompts the game owes
// a player are not here: they follow the state, not a click.

export type PlayWindow = 'bank' | 'propose' | 'rules' | 'fish' | 'log' | 'battleMenu';

// An enemy route's midway the player chose to break: conquer or destroy it.
export interface Midway {
  unitId: string;
  edgeId: string;
}

const ALL_CLOSED: Record<PlayWindow, boolean> = { bank: false, propose: false, rules: false, fish: false, log: false, battleMenu: false };

export function usePlayWindows() {
  const [open, setOpen] = useState(ALL_CLOSED);
  const [midway, setMidway] = useState<Midway | null>(null);
  // The load dialog's list of saves while it is open.
  const [saves, setSaves] = useState<MatchRecord[] | null>(null);
  const toggle = (name: PlayWindow, to?: boolean) => setOpen((now) => (now[name] === (to ?? !now[name]) ? now : { ...now, [name]: to ?? !now[name] }));
  return {
    open,
    show: (name: PlayWindow) => toggle(name, true),
    hide: (name: PlayWindow | 'midway') => (name === 'midway' ? setMidway(null) : toggle(name, false)),
    toggle,
    midway,
    setMidway,
    saves,
    setSaves,
  };
}

export type PlayWindows = ReturnType<typeof usePlayWindows>;
