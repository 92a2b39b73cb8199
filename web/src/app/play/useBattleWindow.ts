import { useEffect, useRef, useState } from 'react';
import type { BattleRecord, GameState, PlayerId } from '../../engine/gameState';
import type { Asker } from '../../board/targets';
import { battleKind, loadBattleShowPrefs, saveBattleShowPrefs, type BattleShowPrefs } from './playPrefs';

// Under fog that hides enemy pieces, a viewer sees a battle it fought in or
// one whose target corner it can see; every other battle stays hidden.
export function viewerSeesBattle(record: BattleRecord, viewer: PlayerId, ask: Asker): boolean {
  if (record.attackerId === viewer || record.defenderId === viewer) return true;
  if (!record.targetVertex) return false;
  const seen = ask([['isVertexVisible', viewer, record.targetVertex]])[0];
  if (typeof seen !== 'boolean') throw new Error(`No answer whether player ${viewer} sees ${record.targetVertex}`);
  return seen;
}

export interface BattleSight {
  hidesEnemy: boolean;
  // The player whose sight the board shows, or null for none.
  viewer: PlayerId | null;
}

// The battle window: it opens once per battle, for the kinds of battle the
// preferences show and the viewer may see; a new battle replaces the one on
// screen.
export function useBattleWindow(state: GameState, sight: BattleSight, ask: Asker) {
  const [prefs, setPrefs] = useState<BattleShowPrefs>(loadBattleShowPrefs);
  const [battle, setBattle] = useState<BattleRecord | null>(null);
  const lastBattleId = useRef<string | null>(null);
  const { hidesEnemy, viewer } = sight;

  useEffect(() => {
    const record = state.lastBattle;
    if (!record || record.id === lastBattleId.current) return;
    lastBattleId.current = record.id;
    const hidden = hidesEnemy && viewer !== null && !viewerSeesBattle(record, viewer, ask);
    setBattle(!hidden && prefs[battleKind(record, state.players)] ? record : null);
  }, [state.lastBattle, state.players, prefs, viewer, hidesEnemy, ask]);

  const changePrefs = (next: BattleShowPrefs) => {
    setPrefs(next);
    saveBattleShowPrefs(next);
  };
  return { battle, close: () => setBattle(null), prefs, changePrefs };
}
