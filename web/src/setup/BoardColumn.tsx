import type { ReactNode } from 'react';
import { defaultVpTarget } from '../engine/catalogue';
import type { SevenMode } from '../engine/gameOptions';
import { Note, OptionButton, Section, Slider } from './controls';
import { DifficultyPicker } from './DifficultyPicker';
import { NumberField } from './NumberField';
import { LIMIT_MAX, LIMIT_MIN, PIECE_LIMIT_FIELDS, type PieceMode } from './pieceLimits';
import {
  commitCustomLimit,
  commitVpTarget,
  deathmatchInPlay,
  localPlayerCount,
  setBotCount,
  setBotDifficulty,
  setHumanCount,
  STARTING_TOWNS_MAX,
  stepVpTarget,
  VP_MAX,
  VP_MIN,
  type ChangeChoices,
  type SetupChoices,
} from './setupChoices';
import { BOARD_SIZES, BOARD_STYLES, hexCount, MAX_PLAYERS, MIN_PLAYERS } from './setupTables';

// Column 2: the board, the players and the rule switches.
// On LAN the room's seat list (`seatsBox`) stands in for the player sliders,
// and "Your seat" is not offered: the turn order is random there.
export function BoardColumn({
  choices,
  change,
  onBotRules,
  seatsBox,
  guest = false,
}: {
  choices: SetupChoices;
  change: ChangeChoices;
  onBotRules: () => void;
  seatsBox?: ReactNode;
  guest?: boolean;
}) {
  return (
    <div className="flex flex-col gap-3">
      <Section title="Board style">
        <div className="grid grid-cols-3 gap-2">
          {BOARD_STYLES.map((style) => (
            <OptionButton
              key={style.id}
              label={style.label}
              description={style.description}
              chosen={choices.boardMode === style.id}
              onClick={() => change((c) => ({ ...c, boardMode: style.id }))}
            />
          ))}
        </div>
      </Section>
      <Section title="Board size">
        <div className="grid grid-cols-5 gap-1">
          {BOARD_SIZES.map((size) => (
            <OptionButton
              key={size.radius}
              label={size.label}
              description={hexCount(size.radius)}
              chosen={choices.radius === size.radius}
              onClick={() => change((c) => ({ ...c, radius: size.radius }))}
            />
          ))}
        </div>
      </Section>
      {seatsBox ?? (
        <Section>
          <div className="flex flex-col gap-2">
            <Slider
              label="Human players"
              value={choices.humanCount}
              min={1}
              max={MAX_PLAYERS}
              onChange={(n) => change((c) => setHumanCount(c, n))}
            />
            <Slider
              label="Bot players"
              value={choices.botCount}
              min={0}
              max={MAX_PLAYERS - 1}
              onChange={(n) => change((c) => setBotCount(c, n))}
            />
            <Note>
              {localPlayerCount(choices)} / {MAX_PLAYERS} seats (min {MIN_PLAYERS})
            </Note>
          </div>
        </Section>
      )}
      <Section title="Bot difficulty (all bots)">
        <button type="button" onClick={onBotRules} className="mb-1 text-xs text-sky-300 underline hover:text-sky-200">
          How bots think
        </button>
        <Note>1 = more mistakes · 3 = mix · 5 = best scored moves. Separate from Empires aggression.</Note>
        <DifficultyPicker value={choices.botDifficulty} disabled={guest} onChange={(v) => change((c) => setBotDifficulty(c, v))} />
      </Section>
      {seatsBox ? (
        <PointsToWin choices={choices} change={change} />
      ) : (
        <div className="grid grid-cols-2 gap-3">
          <YourSeat choices={choices} change={change} />
          <PointsToWin choices={choices} change={change} />
        </div>
      )}
      <Section title="Rolling a 7">
        <div className="grid grid-cols-3 gap-2">
          {SEVEN_MODES.map((mode) => (
            <OptionButton
              key={mode.id}
              label={mode.label}
              description={mode.description}
              chosen={choices.sevenMode === mode.id}
              onClick={() => change((c) => ({ ...c, sevenMode: mode.id }))}
            />
          ))}
        </div>
      </Section>
      <Section title="Starting towns">
        <Slider
          label="Starting towns"
          value={choices.startingTowns}
          min={1}
          max={STARTING_TOWNS_MAX}
          onChange={(n) => change((c) => ({ ...c, startingTowns: n }))}
        />
      </Section>
      <PieceLimitsBox choices={choices} change={change} />
    </div>
  );
}

const SEVEN_MODES: readonly { id: SevenMode; label: string; description: string }[] = [
  { id: 'normal', label: 'Full', description: 'Bandit + tax' },
  { id: 'tax_only', label: 'Tax only', description: 'Discard, no bandit' },
  { id: 'off', label: 'Off', description: '7 = normal roll' },
];

function ordinal(n: number): string {
  const suffix = n === 1 ? 'st' : n === 2 ? 'nd' : n === 3 ? 'rd' : 'th';
  return `${n}${suffix}`;
}

function YourSeat({ choices, change }: { choices: SetupChoices; change: ChangeChoices }) {
  const positions = Array.from({ length: localPlayerCount(choices) }, (_, i) => i + 1);
  return (
    <Section title="Your seat">
      <select
        aria-label="Your seat"
        value={String(choices.seatChoice)}
        onChange={(event) => {
          const picked = event.target.value;
          change((c) => ({ ...c, seatChoice: picked === 'random' ? 'random' : Number(picked) }));
        }}
        className="w-full rounded-md border border-border bg-slate-900 px-2 py-1"
      >
        <option value="random">Random</option>
        {positions.map((n) => (
          <option key={n} value={n}>
            {ordinal(n)}
          </option>
        ))}
      </select>
    </Section>
  );
}

function PointsToWin({ choices, change }: { choices: SetupChoices; change: ChangeChoices }) {
  if (deathmatchInPlay(choices)) {
    return (
      <Section title="Points to win">
        <span className="inline-block rounded-full bg-rose-700 px-3 py-1 text-sm font-semibold text-white">
          Deathmatch
        </span>
      </Section>
    );
  }
  const stepButton = 'h-8 w-8 rounded-md bg-slate-800 font-bold hover:bg-slate-700';
  return (
    <Section title="Points to win">
      <div className="flex items-center gap-1">
        <button type="button" aria-label="One point less" className={stepButton} onClick={() => change((c) => stepVpTarget(c, -1))}>
          −
        </button>
        <NumberField
          label="Points to win"
          value={choices.vpTarget}
          min={VP_MIN}
          max={VP_MAX}
          onCommit={(text) => change((c) => commitVpTarget(c, text))}
          className="w-16"
        />
        <button type="button" aria-label="One point more" className={stepButton} onClick={() => change((c) => stepVpTarget(c, 1))}>
          +
        </button>
      </div>
      {choices.expansions.empires && !choices.vpTargetEdited && (
        <Note>Empires default: {defaultVpTarget(choices.expansions)}</Note>
      )}
    </Section>
  );
}

const PIECE_MODES: readonly { id: PieceMode; label: string }[] = [
  { id: 'default', label: 'Default' },
  { id: 'unlimited', label: 'Unlimited' },
  { id: 'custom', label: 'Custom' },
];

function PieceLimitsBox({ choices, change }: { choices: SetupChoices; change: ChangeChoices }) {
  return (
    <Section title="Piece limits">
      <div className="grid grid-cols-3 gap-2">
        {PIECE_MODES.map((mode) => (
          <OptionButton
            key={mode.id}
            label={mode.label}
            chosen={choices.pieceMode === mode.id}
            onClick={() => change((c) => ({ ...c, pieceMode: mode.id }))}
          />
        ))}
      </div>
      {choices.pieceMode === 'custom' && (
        <div className="mt-2 flex flex-col gap-2">
          <Note>Maritime for Voyagers / Empires Maritime; Guards for Cities &amp; Guards; Forces = army+fleet cap for Empires.</Note>
          <div className="grid grid-cols-3 gap-2">
            {PIECE_LIMIT_FIELDS.map(({ key, label }) => (
              <label key={key} className="flex flex-col gap-0.5 text-xs">
                <span>{label}</span>
                <NumberField
                  label={label}
                  value={choices.customLimits[key]}
                  min={LIMIT_MIN}
                  max={LIMIT_MAX}
                  onCommit={(text) => change((c) => commitCustomLimit(c, key, text))}
                />
              </label>
            ))}
          </div>
        </div>
      )}
    </Section>
  );
}
