import type { CSSProperties, ReactNode } from 'react';
import { LOG_ROOM_BOTTOM, LOG_ROOM_RIGHT } from './GameLogWindow';
import { columnPanes, logWindowRoom, panelPanes, playLayoutColumns, type Pane, type PlayLayout } from './playPrefs';

// The play screen's arrangement of its three panes: stacked on a narrow
// screen, else the chosen layout (three columns, or the board above the two
// panels side by side).
export function PlayGrid({ panes, layout, wide }: { panes: Record<Pane, ReactNode>; layout: PlayLayout; wide: boolean }) {
  if (!wide) {
    return (
      <div className="grid h-full min-h-0" style={{ gridTemplateRows: '42% 28% 30%' }}>
        {panes.board}
        {panes.players}
        {panes.actions}
      </div>
    );
  }
  if (layout.arrangement === 'boardTop') {
    const [left, right] = panelPanes(layout);
    return (
      <div className="grid h-full min-h-0" style={{ gridTemplateRows: 'minmax(0,1.35fr) minmax(0,1fr)' }}>
        {panes.board}
        <div className="grid min-h-0 grid-cols-2">
          {panes[left]}
          {panes[right]}
        </div>
      </div>
    );
  }
  return (
    <div className="grid h-full min-h-0" style={{ gridTemplateColumns: playLayoutColumns(layout) }}>
      {columnPanes(layout).map((pane) => (
        <div key={pane} className="min-h-0">
          {panes[pane]}
        </div>
      ))}
    </div>
  );
}

// The pane beneath the open log window keeps its controls out from under
// it: room on its right, or room at its bottom (for the actions, room to
// scroll their last controls up past the window).
export function logWindowSpace(logOpen: boolean, layout: PlayLayout, wide: boolean) {
  const room = logOpen ? logWindowRoom(layout, wide) : null;
  const side = (pane: Pane) => (room?.pane === pane ? room.side : null);
  return {
    right: (pane: Pane): CSSProperties | undefined => (side(pane) === 'right' ? { paddingRight: LOG_ROOM_RIGHT } : undefined),
    bottom: (pane: Pane): CSSProperties | undefined => (side(pane) === 'bottom' ? { paddingBottom: LOG_ROOM_BOTTOM } : undefined),
    // The actions scroll: their room at the bottom is a spacer after the last control.
    spacer: (pane: Pane) => side(pane) === 'bottom' && <div className="shrink-0" style={{ minHeight: LOG_ROOM_BOTTOM }} aria-hidden />,
  };
}
