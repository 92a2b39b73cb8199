import { catalogue } from '../engine/catalogue';
import { Section } from './controls';
import { DoctrinePicker } from './DoctrinePicker';
import { localPlayers, setBotDoctrine, setPlayerColor, type ChangeChoices, type SetupChoices } from './setupChoices';

// Column 3, first box: one row per player with its colour and, under
// Empires, each bot's own army doctrine.
export function ColorsBox({ choices, change }: { choices: SetupChoices; change: ChangeChoices }) {
  const palette = catalogue().playerPalette;
  const players = localPlayers(choices);
  return (
    <Section title="Choose colors">
      <ul className="flex flex-col gap-2">
        {players.map((player, row) => {
          const usedElsewhere = new Set(players.filter((_, i) => i !== row).map((p) => p.color));
          const pick = (color: string) => change((c) => setPlayerColor(c, row, color));
          return (
            <li key={row} className="flex flex-col gap-1" aria-label={player.name}>
              <div className="flex items-center gap-2">
                <span aria-hidden>{player.isBot ? '🤖' : '🧑'}</span>
                <span className="min-w-0 flex-1 truncate text-sm">{player.name}</span>
                <input
                  type="color"
                  title="Custom color"
                  aria-label="Custom color"
                  value={player.color}
                  onChange={(event) => pick(event.target.value)}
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
                      disabled={taken}
                      onClick={() => pick(color)}
                      style={{ backgroundColor: color }}
                      className={`h-5 w-5 rounded-full border border-slate-600 ${own ? 'ring-2 ring-white ring-offset-1 ring-offset-slate-900' : ''} ${taken ? 'opacity-25' : ''}`}
                    />
                  );
                })}
              </div>
              {player.isBot && choices.expansions.empires && (
                <DoctrinePicker
                  compact
                  allowInherit
                  tableValue={choices.botArmyAggression}
                  value={choices.botDoctrines[player.botIndex!]}
                  onChange={(value) => change((c) => setBotDoctrine(c, player.botIndex!, value))}
                />
              )}
            </li>
          );
        })}
      </ul>
    </Section>
  );
}
