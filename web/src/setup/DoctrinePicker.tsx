import { BOT_DOCTRINES } from './setupTables';

// Picks an army doctrine 0..4. With `allowInherit`, a null value follows
// the table's doctrine (`tableValue`) and a "table" button returns to it.
// It shows `value` alone and keeps nothing of its own.
export interface DoctrinePickerProps {
  value: number | null | undefined;
  tableValue?: number;
  onChange?: (value: number | null) => void;
  allowInherit?: boolean;
  disabled?: boolean;
  compact?: boolean;
}

function pressedColor(value: number): string {
  if (value === 4) return 'bg-rose-600 text-white';
  if (value === 3) return 'bg-amber-500 text-slate-950';
  return 'bg-emerald-600 text-white';
}

export function DoctrinePicker({
  value,
  tableValue = 0,
  onChange,
  allowInherit = false,
  disabled = false,
  compact = false,
}: DoctrinePickerProps) {
  const inheriting = allowInherit && value == null;
  const shown = inheriting ? tableValue : value;
  const described = BOT_DOCTRINES.find((d) => d.value === shown) ?? BOT_DOCTRINES[0];
  const size = compact ? 'h-7 w-7' : 'h-9 w-9';
  return (
    <div className={disabled ? 'opacity-40' : undefined}>
      <div className="flex items-center gap-1">
        {BOT_DOCTRINES.map((doctrine) => {
          const pressed = doctrine.value === shown;
          const text = `${doctrine.value} ${doctrine.name} — ${doctrine.hint}`;
          const Icon = doctrine.icon;
          return (
            <button
              key={doctrine.value}
              type="button"
              title={text}
              aria-label={text}
              aria-pressed={pressed}
              disabled={disabled}
              onClick={() => onChange?.(doctrine.value)}
              className={`${size} inline-flex items-center justify-center rounded-md ${pressed ? pressedColor(doctrine.value) : 'bg-slate-800 text-slate-300'}`}
            >
              <Icon size={compact ? 14 : 16} strokeWidth={2} aria-hidden />
            </button>
          );
        })}
        {allowInherit && !inheriting && !disabled && (
          <button
            type="button"
            title="Follow the table setting for all bots"
            onClick={() => onChange?.(null)}
            className="ml-1 rounded px-1.5 text-[10px] uppercase text-slate-400 hover:bg-slate-800"
          >
            table
          </button>
        )}
      </div>
      {!compact && (
        <p className="mt-1 text-xs text-slate-300">
          <b>
            {described.value} {described.name}
          </b>
          {' — '}
          {described.hint}
          {inheriting && <span className="text-slate-500"> (table)</span>}
        </p>
      )}
      {compact && inheriting && <p className="text-[10px] text-slate-500">table</p>}
    </div>
  );
}
