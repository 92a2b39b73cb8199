import type { GameState, PlayerState } from '../../engine/gameState';
import { activeResources } from '../../engine/play';
import { BASE_RESOURCES, RESOURCE_EMOJI, gridColumns } from '../resources';
import { ModalOverlay } from './ModalOverlay';

const capitalised = (name: string) => name.charAt(0).toUpperCase() + name.slice(1);

// One button per resource, each its picture above its name.
export function ResourceButtons({ resources, onChoose }: { resources: string[]; onChoose: (resource: string) => void }) {
  return (
    <div className={`grid gap-1 ${gridColumns(resources)}`} data-testid="resource-buttons">
      {resources.map((r) => (
        <button key={r} type="button" className="flex flex-col items-center rounded-md bg-slate-700 p-2 text-xs hover:brightness-110" onClick={() => onChoose(r)}>
          <span className="text-2xl">{RESOURCE_EMOJI[r] ?? r}</span>
          {capitalised(r)}
        </button>
      ))}
    </div>
  );
}

// Names one resource: a gold field's yield, or the pick of an action or
// progress card. It has no cancel: the game waits for the choice.
export function ResourceChooser({
  player,
  onChoose,
  title = '🪙 Gold Field',
  subtitle,
  state,
}: {
  player: PlayerState | undefined;
  onChoose: (resource: string) => void;
  title?: string;
  subtitle?: string;
  state?: Pick<GameState, 'expansions'>;
}) {
  const resources = state ? activeResources(state) : BASE_RESOURCES;
  return (
    <ModalOverlay>
      <h2 className="text-xl font-bold">{title}</h2>
      <p className="mb-2 text-sm text-slate-400">{subtitle || `${player?.name ?? ''}, choose a resource:`}</p>
      <ResourceButtons resources={resources} onChoose={onChoose} />
    </ModalOverlay>
  );
}
