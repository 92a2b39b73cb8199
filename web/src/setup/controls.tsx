import type { ReactNode } from 'react';

// The small building blocks the set-up columns share.

// A box of controls; its heading is shown in upper case.
export function Section({ title, children }: { title?: string; children: ReactNode }) {
  return (
    <section className="rounded-lg border border-border bg-card p-3">
      {title !== undefined && (
        <h2 className="mb-2 text-xs font-semibold uppercase tracking-wider text-slate-400">{title}</h2>
      )}
      {children}
    </section>
  );
}

export function Note({ children }: { children: ReactNode }) {
  return <p className="text-xs text-slate-400">{children}</p>;
}

// A choice button: its label over a description, highlighted while chosen.
export function OptionButton({
  label,
  description,
  chosen,
  onClick,
  disabled = false,
}: {
  label: ReactNode;
  description?: ReactNode;
  chosen: boolean;
  onClick: () => void;
  disabled?: boolean;
}) {
  return (
    <button
      type="button"
      aria-pressed={chosen}
      disabled={disabled}
      onClick={onClick}
      className={`rounded-md border px-2 py-1.5 text-left text-sm disabled:opacity-40 ${
        chosen ? 'border-emerald-500 bg-emerald-900/50' : 'border-border bg-slate-900 hover:bg-slate-800'
      }`}
    >
      <span className="block font-semibold">{label}</span>
      {description !== undefined && <span className="block text-xs text-slate-400">{description}</span>}
    </button>
  );
}

export function Checkbox({
  checked,
  onChange,
  children,
  disabled = false,
}: {
  checked: boolean;
  onChange: (checked: boolean) => void;
  children: ReactNode;
  disabled?: boolean;
}) {
  return (
    <label className={`flex items-start gap-2 text-sm ${disabled ? 'opacity-50' : ''}`}>
      <input
        type="checkbox"
        className="mt-0.5"
        checked={checked}
        disabled={disabled}
        onChange={(event) => onChange(event.target.checked)}
      />
      <span>{children}</span>
    </label>
  );
}

// A slider with its value beside the label.
export function Slider({
  label,
  value,
  min,
  max,
  onChange,
}: {
  label: string;
  value: number;
  min: number;
  max: number;
  onChange: (value: number) => void;
}) {
  return (
    <label className="block text-sm">
      <span className="flex justify-between">
        <span>{label}</span>
        <span className="font-semibold tabular-nums">{value}</span>
      </span>
      <input
        type="range"
        className="w-full"
        aria-label={label}
        min={min}
        max={max}
        value={value}
        onChange={(event) => onChange(Number(event.target.value))}
      />
    </label>
  );
}
