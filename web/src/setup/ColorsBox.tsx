import { catalogue } from '../engine/catalogue';
import { Section } from './controls';
import { DoctrinePicker } from './DoctrinePicker';
import type { Seat } from './seats';
import { localPlayers, type SetupChoices } from './setupChoices';

// One row of the colour list: a player of this device or a seat of the room.
export interface ColorRow {
  key: string;
  name: string;
  isBot: boolean;
  color: string;
  doctrine: number | null; // a bot's own army doctrine; null follows the table
}

export function localColorRows(choices: SetupChoices): ColorRow[] {
  return localPlayers(choices).map((player, row) => ({
    key: String(row),
    name: player.name,
    isBot: player.isBot,
    color: player.color,
    doctrine: player.isBot ? (choices.botDoctrines[player.botIndex!] ?? null) : null,
  }));
}

// Every seat, open seats included, so no two seats share a palette colour.
export function seatColorRows(seats: readonly Seat[]): ColorRow[] {
  return seats.map((seat) => ({
    key: seat.id,
    name: seat.name,
    isBot: seat.kind === 'bot',
    color: seat.color,
    doctrine: seat.kind === 'bot' ? (seat.botAggression ?? null) : null,
  }));
}

export interface ColorsBoxProps {
  rows: ColorRow[];
  // Under Empires each bot row carries its own doctrine beside the table's.
  doctrines: boolean;
  tableDoctrine: number;
  disabled?: boolean;
  onColor(row: number, color: string): void;
  onDoctrine(row: number, value: number | null): void;
}

// Column 3, first box: one row per player with its colour and, under
// Empires, each bot's own army doctrine.
export function ColorsBox({ rows, doctrines, tableDoctrine, disabled = false, onColor, onDoctrine }: ColorsBoxProps) {
  const palette = catalogue().playerPalette;
  return (
    <Section title="Choose colors">
      <ul className="flex flex-col gap-2">
        {rows.map((player, row) => {
          const usedElsewhere = new Set(rows.filter((_, i) => i !== row).map((p) => p.color));
          return (
            <li key={player.key} className="flex flex-col gap-1" aria-label={player.name} data-testid="color-row">
              <div className="flex items-center gap-2">
                <span aria-hidden>{player.isBot ? '🤖' : '🧑'}</span>
                <span className="min-w-0 flex-1 truncate text-sm">{player.name}</span>
                <input
                  type="color"
                  title="Custom color"
                  aria-label="Custom color"
                  value={player.color}
                  disabled={disabled}
                  onChange={(event) => onColor(row, event.target.value)}
                  className="h-6 w-6 cursor-pointer rounded border-0 bg-transparent p-0"
                />
              </div>
              <div className="flex flex-wrap gap-1">
                {palette.map((color) => {
                  const own = player.color === color;
                  const taken = usedElsewhere.has(color);
                  return (
                    <button
                      key={color}
                      type="button"
                      aria-label={color}
                      aria-pressed={own}
                      disabled={taken || disabled}
                      onClick={() => onColor(row, color)}
                      style={{ backgroundColor: color }}
                      className={`h-5 w-5 rounded-full border border-slate-600 ${own ? 'ring-2 ring-white ring-offset-1 ring-offset-slate-900' : ''} ${taken ? 'opacity-25' : ''}`}
                    />
                  );
                })}
              </div>
              {player.isBot && doctrines && (
                <DoctrinePicker
                  compact
                  allowInherit
                  disabled={disabled}
                  tableValue={tableDoctrine}
                  value={player.doctrine}
                  onChange={(value) => onDoctrine(row, value)}
                />
              )}
            </li>
          );
        })}
      </ul>
    </Section>
  );
}
