import type { ReactNode } from 'react';

// A small button of the editor's panel; a highlighted one shows its tone.
export type Tone = 'green' | 'red' | 'purple';

const TONES: Record<Tone, string> = {
  green: 'border-emerald-400 bg-emerald-700 text-white',
  red: 'border-red-400 bg-red-700 text-white',
  purple: 'border-purple-400 bg-purple-700 text-white',
};

export function EditorButton({
  children,
  onClick,
  highlight,
  disabled = false,
  className = '',
  purple = false,
  testId,
}: {
  children: ReactNode;
  onClick: () => void;
  highlight?: Tone | null;
  disabled?: boolean;
  className?: string;
  // A button of its own colour even while not highlighted.
  purple?: boolean;
  testId?: string;
}) {
  return (
    <button
      type="button"
      data-testid={testId}
      aria-pressed={highlight ? true : undefined}
      disabled={disabled}
      onClick={onClick}
      className={`rounded border px-1.5 py-1 text-xs disabled:opacity-40 ${
        highlight ? TONES[highlight] : purple ? 'border-purple-500 bg-purple-950 text-purple-100 hover:bg-purple-900' : 'border-border bg-slate-900 hover:bg-slate-800'
      } ${className}`}
    >
      {children}
    </button>
  );
}
