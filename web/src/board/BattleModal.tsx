import { useEffect, useState } from 'react';
import { realClock, type Clock } from '../platform/clock';
import type { BattleRecord } from '../engine/gameState';
import './board.css';

// One Empires battle as a short show: the war dice tumble, then show their
// faces and counts, then the outcome. It reads the record the engine left
// and changes nothing; only "Continue" closes it.

export type CombatFace = 'sword' | 'shield' | 'skull';

export const WAR_DIE_FACES: Record<CombatFace, { symbol: string; label: string; background: string; color: string }> = {
  sword: { symbol: '⚔', label: 'Sword', background: '#7f1d1d', color: '#fecaca' },
  shield: { symbol: '🛡', label: 'Shield', background: '#1e3a5f', color: '#bfdbfe' },
  skull: { symbol: '☠', label: 'Skull', background: '#292524', color: '#e7e5e4' },
};
const FACE_ORDER: CombatFace[] = ['sword', 'shield', 'skull'];

export const REVEAL_AT_MS = 1100;
export const RESULT_AT_MS = 1750;
const DIE_STEP_MS = 75;

const faceLook = (face: unknown) => WAR_DIE_FACES[(FACE_ORDER as unknown[]).includes(face) ? (face as CombatFace) : 'sword'];

export function RollingWarDie({
  face,
  rolling = false,
  size = 52,
  delay = 0,
  clock = realClock,
}: {
  face: CombatFace | string | null | undefined;
  rolling?: boolean;
  size?: number;
  delay?: number;
  clock?: Clock;
}) {
  const [shown, setShown] = useState<number>(() => Math.floor(Math.random() * FACE_ORDER.length));
  useEffect(() => {
    if (!rolling) return;
    setShown(Math.floor(Math.random() * FACE_ORDER.length));
    let timer: unknown = null;
    const step = () => {
      setShown((at) => (at + 1) % FACE_ORDER.length);
      timer = clock.setTimeout(step, DIE_STEP_MS);
    };
    timer = clock.setTimeout(step, delay);
    return () => clock.clearTimeout(timer);
  }, [rolling, face, delay, clock]);
  const look = rolling ? WAR_DIE_FACES[FACE_ORDER[shown]] : faceLook(face ?? 'sword');
  return (
    <div
      className={`flex items-center justify-center rounded-lg border-2 border-black/60 shadow-md ${rolling ? 'brennix-die-rolling' : ''}`}
      style={{ width: size, height: size, background: look.background, color: look.color, fontSize: 0.42 * size, animationDelay: `${delay}ms` }}
      title={look.label}
      data-war-die={rolling ? 'rolling' : look.label.toLowerCase()}
    >
      {look.symbol}
    </div>
  );
}

type Stage = 'roll' | 'reveal' | 'result';
type Outcome = 'nothing' | 'conquer' | 'destroy';

const OUTCOMES: Record<Outcome, { assault: [string, string]; clash: [string, string]; color: string }> = {
  nothing: {
    assault: ['Held!', 'Not enough swords — the defense stands.'],
    clash: ['Held!', 'Not enough swords — the enemy unit stands.'],
    color: 'text-slate-300',
  },
  conquer: {
    assault: ['Conquered!', 'More shields than skulls — settlement taken (city → town).'],
    clash: ['Captured!', 'You take control of the enemy unit.'],
    color: 'text-emerald-400',
  },
  destroy: {
    assault: ['Destroyed!', 'Skulls ≥ shields — the target is razed.'],
    clash: ['Destroyed!', 'The enemy unit is wiped out.'],
    color: 'text-rose-400',
  },
};
const TARGET_NAMES: Record<string, string> = { town: 'Town', city: 'City', army: 'Army', fleet: 'Fleet' };

interface Counts {
  sword: number;
  shield: number;
  skull: number;
}

const text = (value: unknown): string | undefined => (typeof value === 'string' && value !== '' ? value : undefined);
const faces = (value: unknown): string[] => (Array.isArray(value) ? value.map(String) : []);
const counts = (value: unknown): Counts | null => {
  if (!value || typeof value !== 'object') return null;
  const c = value as Record<string, unknown>;
  return { sword: Number(c.sword ?? 0), shield: Number(c.shield ?? 0), skull: Number(c.skull ?? 0) };
};

export function battleTexts(battle: BattleRecord) {
  const clash = !!text(battle.targetUnit);
  const outcome: Outcome = Object.hasOwn(OUTCOMES, String(battle.outcome)) ? (battle.outcome as Outcome) : 'nothing';
  const kind = text(battle.targetKind);
  const target = (kind && TARGET_NAMES[kind]) ?? (clash ? 'Unit' : 'Settlement');
  const [title, line] = OUTCOMES[outcome][clash ? 'clash' : 'assault'];
  return {
    label: clash ? 'Unit clash' : text(battle.targetVertex) ? 'Assault' : 'Battle',
    attacker: text(battle.attackerName) ?? 'Attacker',
    defender: text(battle.defenderName) ?? 'Defender',
    target,
    outcome,
    title,
    line,
    titleColor: OUTCOMES[outcome].color,
    gapNote: !!text(battle.gapEdge) && outcome !== 'nothing',
  };
}

function CountLine({ label, of }: { label: string; of: Counts | null }) {
  if (!of) return null;
  return (
    <p className="mt-1 text-center text-xs text-slate-400" data-counts={label}>
      {label} ⚔ {of.sword} 🛡 {of.shield} ☠ {of.skull}
    </p>
  );
}

function Swatch({ color }: { color: string | undefined }) {
  return color ? <span className="inline-block h-3 w-3 rounded-sm border border-black/50" style={{ background: color }} /> : null;
}

// One side of the battle: who fights, their dice (each starting to tumble
// 40 ms after the one before it) and, once the dice are read, their counts.
function BattleSide(props: {
  side: 'attacker' | 'defender';
  heading: string;
  name: string;
  color: string | undefined;
  note: string;
  faces: string[];
  // What shows in place of dice when the side has none.
  noDice?: string;
  firstDelay: number;
  countLabel: string;
  counts: Counts | null;
  rolling: boolean;
  clock: Clock;
}) {
  const tint = props.side === 'attacker' ? 'mt-3 bg-red-950/50' : 'mt-2 bg-slate-800/70';
  return (
    <section className={`rounded-lg p-2 ${tint}`} data-side={props.side}>
      <div className="flex items-center gap-2 text-sm">
        <span className="text-xs text-slate-400">{props.heading}</span>
        <Swatch color={props.color} />
        <span className="font-semibold">{props.name}</span>
        <span className="ml-auto text-xs text-slate-400">{props.note}</span>
      </div>
      <div className="mt-2 flex justify-center gap-2">
        {props.faces.length === 0 && props.noDice ? (
          <p className="text-sm text-slate-400">{props.noDice}</p>
        ) : (
          props.faces.map((face, i) => <RollingWarDie key={i} face={face} rolling={props.rolling} delay={props.firstDelay + i * 40} clock={props.clock} />)
        )}
      </div>
      {!props.rolling && <CountLine label={props.countLabel} of={props.counts} />}
    </section>
  );
}

// The stage follows the battle's id: a new battle starts again at the roll
// and the earlier battle's timers are cancelled.
function useBattleStage(id: string | null, clock: Clock): Stage {
  const [stage, setStage] = useState<{ id: string | null; stage: Stage }>({ id, stage: 'roll' });
  useEffect(() => {
    if (id === null) return;
    setStage({ id, stage: 'roll' });
    const reveal = clock.setTimeout(() => setStage({ id, stage: 'reveal' }), REVEAL_AT_MS);
    const result = clock.setTimeout(() => setStage({ id, stage: 'result' }), RESULT_AT_MS);
    return () => {
      clock.clearTimeout(reveal);
      clock.clearTimeout(result);
    };
  }, [id, clock]);
  // Until the effect has run for a new id, the old id's stage does not show.
  return stage.id === id ? stage.stage : 'roll';
}

export function BattleModal({ battle, onClose, clock = realClock }: { battle: BattleRecord | null; onClose: () => void; clock?: Clock }) {
  const stage = useBattleStage(battle?.id ?? null, clock);
  if (!battle) return null;
  const t = battleTexts(battle);
  const rolling = stage === 'roll';
  const attackFaces = faces(battle.attackFaces);
  const defenseFaces = faces(battle.defenseFaces);
  return (
    <div className="fixed inset-0 z-[60] flex items-center justify-center bg-black/70 p-4" data-testid="battle-modal">
      <div className="w-full max-w-md rounded-xl border-2 border-amber-500 bg-slate-900 p-4 text-slate-100 shadow-2xl" role="dialog" aria-label="Battle">
        <div className="text-center">
          <p className="text-xs font-semibold tracking-widest text-amber-400 uppercase">{t.label}</p>
          <h2 className="text-xl font-bold">
            {t.attacker} <span className="text-slate-400">vs</span> {t.defender}
          </h2>
          <p className="text-sm text-slate-300">
            {t.attacker} attacks {t.defender}’s {t.target.toLowerCase()}
          </p>
        </div>

        <BattleSide
          side="attacker"
          heading="Attacker"
          name={t.attacker}
          color={text(battle.attackerColor)}
          note="3 war dice"
          faces={attackFaces}
          firstDelay={0}
          countLabel="Atk"
          counts={counts(battle.attack)}
          rolling={rolling}
          clock={clock}
        />
        <BattleSide
          side="defender"
          heading="Defender"
          name={t.defender}
          color={text(battle.defenderColor)}
          note={t.target}
          faces={defenseFaces}
          noDice="No defense dice"
          firstDelay={80}
          countLabel="Def"
          counts={counts(battle.defense)}
          rolling={rolling}
          clock={clock}
        />

        <footer className="mt-3 text-center" data-stage={stage}>
          {stage === 'roll' && <p className="text-sm text-slate-300">Rolling…</p>}
          {stage === 'reveal' && <p className="text-sm text-slate-300">Reading the dice…</p>}
          {stage === 'result' && (
            <>
              <p className={`text-2xl font-bold ${t.titleColor}`}>{t.title}</p>
              <p className="text-sm text-slate-300">{t.line}</p>
              {t.gapNote && <p className="mt-1 text-xs text-amber-400">Gap fight — empty midway stays empty; enemy route can change hands.</p>}
              <button type="button" className="mt-3 w-full rounded-lg bg-amber-500 px-3 py-2 font-bold text-slate-900 hover:bg-amber-400" onClick={onClose}>
                Continue
              </button>
            </>
          )}
        </footer>
      </div>
    </div>
  );
}
