import { useCallback, useMemo, useState } from 'react';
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
  const show = useCallback((name: PlayWindow) => setOpen((now) => (now[name] ? now : { ...now, [name]: true })), []);
  const hide = useCallback((name: PlayWindow | 'midway') => {
    if (name === 'midway') setMidway(null);
    else setOpen((now) => (now[name] ? { ...now, [name]: false } : now));
  }, []);
  const toggle = useCallback((name: PlayWindow) => setOpen((now) => ({ ...now, [name]: !now[name] })), []);
  return useMemo(() => ({ open, show, hide, toggle, midway, setMidway, saves, setSaves }), [open, show, hide, toggle, midway, saves]);
}

export type PlayWindows = ReturnType<typeof usePlayWindows>;
