import { catalogue, clampDifficulty } from '../engine/catalogue';

// Picks the bots' skill 1..5 from the engine's difficulty levels. It shows
// `value` alone (held in range; 3 when absent) and keeps nothing of its own.
export interface DifficultyPickerProps {
  value: number | string | null | undefined;
  onChange?: (value: number) => void;
  disabled?: boolean;
  compact?: boolean;
}

const PRESSED: Record<number, string> = {
  5: 'bg-violet-600 text-white',
  4: 'bg-sky-500 text-slate-950',
  3: 'bg-emerald-600 text-white',
  2: 'bg-amber-500 text-slate-950',
  1: 'bg-slate-500 text-white',
};

export function DifficultyPicker({ value, onChange, disabled = false, compact = false }: DifficultyPickerProps) {
  const levels = catalogue().difficultyLevels;
  const shown = value == null ? 3 : clampDifficulty(value);
  const described = levels.find((level) => level.value === shown);
  const size = compact ? 'h-7 w-7 text-[11px]' : 'h-9 w-9 text-xs';
  return (
    <div className={disabled ? 'opacity-40' : undefined}>
      <div className="flex items-center gap-1">
        {levels.map((level) => {
          const pressed = level.value === shown;
          const text = `${level.value} ${level.name} — ${level.hint}`;
          return (
            <button
              key={level.value}
              type="button"
              title={text}
              aria-label={text}
              aria-pressed={pressed}
              disabled={disabled}
              onClick={() => onChange?.(level.value)}
              className={`${size} rounded-md font-bold tabular-nums ${pressed ? PRESSED[level.value] : 'bg-slate-800 text-slate-300'}`}
            >
              {level.value}
            </button>
          );
        })}
      </div>
      {!compact && described && (
        <p className="mt-1 text-xs text-slate-300">
          <b>
            {described.value} {described.name}
          </b>
          {' — '}
          {described.hint}
        </p>
      )}
    </div>
  );
}
