// The game's history, newest first; under fog a viewer sees only what it
// could have seen.

const ALWAYS = ['wins', 'retired', 'last player', 'conquers'];
const UNSEEN = ['deployed', 'moved a', 'attacked', 'conquered', 'destroyed', 'launched', 'built a railroad', 'gap fight', 'cleared rubble', 'Bandit fled'];

const mentions = (line: string, words: string[]) => {
  const lower = line.toLowerCase();
  return words.some((word) => lower.includes(word.toLowerCase()));
};

export function visibleLogLines(log: string[], fogFilter: boolean, viewerName: string | null | undefined): string[] {
  const lines = [...log].reverse();
  if (!fogFilter) return lines;
  return lines.filter((line) => {
    if (!viewerName || line.includes(viewerName)) return true;
    if (line.startsWith('Game started') || line.startsWith('Turn order')) return true;
    if (mentions(line, ALWAYS)) return true;
    return !mentions(line, UNSEEN);
  });
}

// The window's box in the lower right corner. The pane beneath it keeps this
// much room free (LOG_ROOM_*), so that no control stays hidden under it. The
// window is drawn at screen size and the panes inside the play view's fit
// (FitToScreen's --fit-scale), so the room grows as the view is scaled down.
const LOG_INSET_REM = 0.75;
const LOG_WIDTH_REM = 20;
const LOG_HEIGHT_REM = 18;
const LOG_GAP_REM = 0.5;
const atScreenSize = (rem: number) => `calc(${rem}rem / var(--fit-scale, 1))`;
export const LOG_ROOM_BOTTOM = atScreenSize(LOG_HEIGHT_REM + LOG_INSET_REM + LOG_GAP_REM);
export const LOG_ROOM_RIGHT = atScreenSize(LOG_WIDTH_REM + LOG_INSET_REM + LOG_GAP_REM);

export function GameLogWindow({ lines, onClose }: { lines: string[]; onClose: () => void }) {
  return (
    <div
      className="fixed z-40 flex flex-col rounded-lg border border-slate-600 bg-slate-900/95 shadow-xl"
      style={{ right: `${LOG_INSET_REM}rem`, bottom: `${LOG_INSET_REM}rem`, width: `${LOG_WIDTH_REM}rem`, maxHeight: `${LOG_HEIGHT_REM}rem` }}
      data-testid="game-log"
    >
      <div className="flex items-center justify-between border-b border-slate-700 px-2 py-1">
        <span className="text-sm font-bold">Game Log</span>
        <button type="button" aria-label="Close log" onClick={onClose}>
          ✕
        </button>
      </div>
      <ul className="overflow-y-auto px-2 py-1 text-xs text-slate-300">
        {lines.map((line, i) => (
          <li key={i}>{line}</li>
        ))}
      </ul>
    </div>
  );
}
