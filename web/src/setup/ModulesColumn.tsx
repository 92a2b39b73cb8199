import { catalogue, hasSeaModule } from '../engine/catalogue';
import type { FogOptions } from '../engine/gameState';
import { Checkbox, Note, OptionButton, Section } from './controls';
import { DoctrinePicker } from './DoctrinePicker';
import {
  chooseBaseGame,
  isBaseGame,
  setDeathmatch,
  setFog,
  setTableDoctrine,
  toggleModule,
  turnOnEmpiresPackage,
  type ChangeChoices,
  type SetupChoices,
} from './setupChoices';

// Column 1: the game mode, the modules and what they switch on.
// A guest's screen shows the host's choices; its own switches are disabled.
export function ModulesColumn({ choices, change, guest = false }: { choices: SetupChoices; change: ChangeChoices; guest?: boolean }) {
  const { expansions } = choices;
  const modules = catalogue().expansionCatalogue;
  const base = isBaseGame(expansions);
  return (
    <div className="flex flex-col gap-3">
      <Section title="Game mode">
        <OptionButton
          label={`${base ? '✓ ' : ''}Brenni's (base)`}
          description="Classic land game — no expansions. Towns, cities, roads, harbors, action cards."
          chosen={base}
          onClick={() => change(chooseBaseGame)}
        />
      </Section>
      <Section title="Add modules (combine any — all stack)">
        <div className="grid grid-cols-2 gap-2">
          {modules.map((module) => (
            <OptionButton
              key={module.id}
              label={`${expansions[module.id] ? '✓ ' : ''}${module.name}`}
              description={module.desc}
              chosen={expansions[module.id]}
              onClick={() => change((c) => toggleModule(c, module.id))}
            />
          ))}
        </div>
      </Section>
      {expansions.empires && <EmpiresPackage choices={choices} change={change} guest={guest} />}
      <FogBox fog={choices.fogOfWar} onChange={(key, on) => change((c) => setFog(c, key, on))} />
      {hasSeaModule(expansions) && choices.boardMode !== 'custom' && (
        <Section title="Sea geography">
          <div className="grid grid-cols-2 gap-2">
            <OptionButton
              label="Islands"
              description="Several landmasses, sea between"
              chosen={choices.mapGeography === 'islands'}
              onClick={() => change((c) => ({ ...c, mapGeography: 'islands' }))}
            />
            <OptionButton
              label="Single island"
              description="Land in middle, sea ring"
              chosen={choices.mapGeography === 'ring'}
              onClick={() => change((c) => ({ ...c, mapGeography: 'ring' }))}
            />
          </div>
        </Section>
      )}
      <RulesSummary choices={choices} />
    </div>
  );
}

function EmpiresPackage({ choices, change, guest }: { choices: SetupChoices; change: ChangeChoices; guest: boolean }) {
  const { expansions } = choices;
  const others = catalogue().expansionCatalogue.filter((module) => module.id !== 'empires');
  return (
    <Section title="Empires package">
      <div className="flex flex-col gap-2">
        <Note>
          Empires coexists with every other module. Toggle Voyagers, Cities &amp; Guards, and Lakes above — they all
          stay on with Empires.
        </Note>
        <button
          type="button"
          onClick={() => change(turnOnEmpiresPackage)}
          className="rounded-md bg-amber-600 px-2 py-1.5 text-sm font-semibold text-white hover:bg-amber-500"
        >
          Turn on Empires + all modules
        </button>
        <Checkbox checked={expansions.empiresMaritime} onChange={() => change((c) => toggleModule(c, 'empiresMaritime'))}>
          Empires Maritime (fleets + sea)
        </Checkbox>
        <Checkbox
          checked={expansions.empiresRubbleClear}
          onChange={() => change((c) => toggleModule(c, 'empiresRubbleClear'))}
        >
          Rubble clear (destroy → rubble; clear costs hostile action)
        </Checkbox>
        <Checkbox
          checked={expansions.empiresShoreChoice}
          onChange={() => change((c) => toggleModule(c, 'empiresShoreChoice'))}
        >
          Shore choice — on coastal midways pick <b>road or maritime</b>
          <span className="block text-xs text-slate-400">
            Empires house rule (needs Voyagers or Empires Maritime for sea). Off = maritime only on shore.
          </span>
        </Checkbox>
        <Checkbox checked={choices.deathmatch} disabled={guest} onChange={(on) => change((c) => setDeathmatch(c, on))}>
          Deathmatch — last player with towns wins (VP does not end the game)
          <span className="block text-xs text-slate-400">
            Turns on Unlimited pieces, 20 forces, and bot scale 4. You can still change those after.
          </span>
        </Checkbox>
        <Note>
          Tip: enable <b>Water &amp; Steam</b> above for sea towns, oil, balloons, rails. With Empires + Maritime, fleets
          must attack pure-water cities.
        </Note>
        <div>
          <p className="text-sm font-semibold">Bot armies &amp; fleets (all bots)</p>
          <Note>
            0 camped → 4 wipe the board. Hover an icon for the full meaning. Same against bots and humans. Each bot can
            override this below.
          </Note>
          <DoctrinePicker
            value={choices.botArmyAggression}
            disabled={guest}
            onChange={(value) => change((c) => setTableDoctrine(c, value))}
          />
        </div>
        <div>
          <p className="text-xs text-slate-400">Also active with Empires:</p>
          <div className="mt-1 flex flex-wrap gap-1">
            {others.map((module) => (
              <button
                key={module.id}
                type="button"
                aria-pressed={expansions[module.id]}
                onClick={() => change((c) => toggleModule(c, module.id))}
                className={`rounded-full px-2 py-0.5 text-xs ${
                  expansions[module.id] ? 'bg-emerald-700 text-white' : 'bg-slate-800 text-slate-300'
                }`}
              >
                {expansions[module.id] ? '✓ ' : '+ '}
                {module.name}
              </button>
            ))}
          </div>
        </div>
      </div>
    </Section>
  );
}

const FOG_DETAILS: readonly { key: Exclude<keyof FogOptions, 'enabled'>; label: string }[] = [
  { key: 'fogTiles', label: 'Hide map tiles (terrain / numbers)' },
  { key: 'fogEnemy', label: 'Hide enemy pieces outside vision' },
  { key: 'fogPorts', label: 'Hide harbors outside vision' },
];

// The details keep their values while fog is off; they go out as they stand.
function FogBox({ fog, onChange }: { fog: FogOptions; onChange: (key: keyof FogOptions, on: boolean) => void }) {
  return (
    <Section title="Fog of War">
      <div className="flex flex-col gap-1.5">
        <Note>Shared by humans and bots. Water &amp; Steam turns these on by default; you can mix freely.</Note>
        <Checkbox checked={fog.enabled} onChange={(on) => onChange('enabled', on)}>
          Enable fog of war
        </Checkbox>
        {FOG_DETAILS.map(({ key, label }) => (
          <Checkbox key={key} checked={fog[key]} disabled={!fog.enabled} onChange={(on) => onChange(key, on)}>
            {label}
          </Checkbox>
        ))}
      </div>
    </Section>
  );
}

function seaLine(choices: SetupChoices): string {
  if (choices.boardMode === 'custom') return 'use editor Islands / Single-island helpers; harbors only on land coasts.';
  if (choices.mapGeography === 'islands') return 'random islands layout; harbors on land coasts only.';
  return 'one island + sea ring; harbors on land coasts only.';
}

function RulesSummary({ choices }: { choices: SetupChoices }) {
  const { expansions } = choices;
  const active = catalogue().expansionCatalogue.filter((module) => expansions[module.id]);
  return (
    <div className="flex flex-col gap-1.5 rounded-lg border border-border bg-slate-900/60 p-3 text-xs text-slate-300">
      {active.length === 0 ? (
        <p>
          <b>Brenni's (base): </b>
          Roll, build towns and cities, trade, action cards (Guard, Levy, Bounty, Trailblaze, Victory). First to the VP
          target wins. No sea, gold, guards, fish, or empires.
        </p>
      ) : (
        active.map((module) => (
          <p key={module.id}>
            <b>{module.name}: </b>
            {module.rules}
          </p>
        ))
      )}
      {hasSeaModule(expansions) && (
        <p>
          Sea: {seaLine(choices)}
        </p>
      )}
    </div>
  );
}
