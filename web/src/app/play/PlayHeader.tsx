import type { ReactNode } from 'react';
import type { GameState, PlayerState } from '../../engine/gameState';
import { DieFace } from '../../board/DieFace';
import { buildStamp } from '../constants';
import { LanBadge, type LanRoomInfo } from './LanBadge';
import { LayoutBar } from './LayoutBar';
import { optionsLabel } from '../optionsSummary';
import type { PlayLayout } from './playPrefs';

const EVENT_FACE: Record<string, string> = { barbarian: '⚔️ Raiders', coin: '🪙 Coin', cloth: '🧵 Cloth' };

export interface PlayHeaderProps {
  state: GameState;
  viewer: PlayerState | null;
  sessionName: string;
  playMode: 'device' | 'wifi';
  isGuest: boolean;
  lan: LanRoomInfo | null;
  layout: PlayLayout;
  onLayout: (layout: PlayLayout) => void;
  onFit: () => void;
  wireframe: boolean;
  onWireframe: () => void;
  logOpen: boolean;
  onLog: () => void;
  battlesOpen: boolean;
  onBattles: () => void;
  onRules: () => void;
  onAction: (type: string, payload?: Record<string, unknown>) => void;
  onSave: () => void;
  onLoad: () => void;
  onResign?: () => void;
  onQuit: () => void;
}

function HeaderButton({ children, onClick, on = false, title }: { children: ReactNode; onClick: () => void; on?: boolean; title?: string }) {
  return (
    <button type="button" title={title} aria-pressed={on || undefined} onClick={onClick} className={`rounded px-2 py-0.5 text-xs ${on ? 'bg-amber-500 text-slate-900' : 'bg-slate-700'}`}>
      {children}
    </button>
  );
}

export function PlayHeader(props: PlayHeaderProps) {
  const { state, viewer } = props;
  const label = optionsLabel(state);
  return (
    // A layer of its own, as the panes (PlayScreen).
    <header className="flex flex-col gap-1 border-b border-slate-800 px-2 py-1 will-change-transform" data-testid="play-header">
      <div className="flex flex-wrap items-center gap-2 text-sm">
        <span className="font-bold">Brennix</span>
        <span className="text-[10px] text-slate-500" data-testid="build-stamp">
          {buildStamp}
        </span>
        <span>
          You: {viewer && <span className="mr-1 inline-block h-2.5 w-2.5 rounded-full" style={{ background: viewer.color }} />}
          {viewer ? viewer.name : props.sessionName}
        </span>
        {props.playMode === 'wifi' && <LanBadge lan={props.lan} />}
        <span className="truncate text-xs text-slate-400" title={label}>
          {label}
        </span>
        {props.playMode === 'device' && <span className="text-xs text-slate-400">This device</span>}
        {state.brennixSaveName && <span className="text-xs">“{state.brennixSaveName}”</span>}
        <span className="flex gap-0.5">
          {state.turnOrder.map((id) => (
            <span key={id} title={state.players[id]?.name} className="inline-block h-2.5 w-2.5 rounded-full" style={{ background: state.players[id]?.color }} />
          ))}
        </span>
        <span className="text-xs">{state.deathmatch ? 'Deathmatch' : `to ${state.vpTarget} VP`}</span>
      </div>
      <div className="flex flex-wrap items-center gap-1.5">
        <DieFace value={state.dice[0]} />
        <DieFace value={state.dice[1]} />
        {state.expansions.citiesGuards && state.eventDie && <span className="text-xs">{EVENT_FACE[state.eventDie] ?? '📜 Paper'}</span>}
        <HeaderButton on={state.autoDeclineTrades} onClick={() => props.onAction('setAutoDecline', { value: !state.autoDeclineTrades })}>
          🤝 {state.autoDeclineTrades ? 'Auto-decline' : 'Trades'}
        </HeaderButton>
        <HeaderButton onClick={props.onRules}>📖 Rules</HeaderButton>
        <HeaderButton on={props.logOpen} onClick={props.onLog}>
          📜 Log
        </HeaderButton>
        {state.expansions.empires && (
          <HeaderButton on={props.battlesOpen} title="Which battles open the dice modal" onClick={props.onBattles}>
            🎲 Battles
          </HeaderButton>
        )}
        <HeaderButton on={props.wireframe} title="Wireframe board — player pieces stay in color" onClick={props.onWireframe}>
          Wireframe
        </HeaderButton>
        <LayoutBar layout={props.layout} onChange={props.onLayout} onFit={props.onFit} />
        {!props.isGuest && (
          <>
            <HeaderButton onClick={props.onSave}>Save</HeaderButton>
            <HeaderButton onClick={props.onLoad}>Load</HeaderButton>
          </>
        )}
        {props.playMode === 'wifi' && viewer && !viewer.isBot && props.onResign && <HeaderButton onClick={props.onResign}>Resign</HeaderButton>}
        <HeaderButton onClick={props.onQuit}>Quit</HeaderButton>
      </div>
    </header>
  );
}
