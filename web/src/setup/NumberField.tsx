import { useState } from 'react';

// A number field that reads its text only when it is left or Enter is
// pressed: while typing, "2" on the way to "25" must not be held in range.
// The owner turns the committed text into a value.
export function NumberField({
  value,
  onCommit,
  label,
  min,
  max,
  disabled = false,
  className = '',
}: {
  value: number;
  onCommit: (text: string) => void;
  label: string;
  min: number;
  max: number;
  disabled?: boolean;
  className?: string;
}) {
  const [draft, setDraft] = useState<string | null>(null);
  const commit = () => {
    if (draft === null) return;
    setDraft(null);
    onCommit(draft);
  };
  return (
    <input
      type="number"
      inputMode="numeric"
      aria-label={label}
      min={min}
      max={max}
      disabled={disabled}
      value={draft ?? String(value)}
      onChange={(event) => setDraft(event.target.value)}
      onBlur={commit}
      onKeyDown={(event) => {
        if (event.key === 'Enter') commit();
      }}
      className={`rounded-md border border-border bg-slate-900 px-2 py-1 text-center tabular-nums outline-none focus:ring-2 focus:ring-[var(--color-ring)] ${className}`}
    />
  );
}
