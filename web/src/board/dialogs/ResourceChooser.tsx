import { RESOURCE_EMOJI, gridColumns } from '../resources';
import { ModalOverlay } from './ModalOverlay';

// Names one resource: the gold pick and the action cards' resource picks.
export function ResourceChooser({
  title,
  subtitle,
  resources,
  onChoose,
  onCancel,
}: {
  title: string;
  subtitle?: string;
  resources: string[];
  onChoose: (resource: string) => void;
  onCancel?: () => void;
}) {
  return (
    <ModalOverlay dimClass="bg-black/70">
      <h2 className="text-lg font-bold">{title}</h2>
      {subtitle && <p className="mb-2 text-xs text-slate-400">{subtitle}</p>}
      <div className={`grid gap-1 ${gridColumns(resources)}`}>
        {resources.map((r) => (
          <button key={r} type="button" className="flex flex-col items-center rounded-md bg-slate-700 p-2 text-xs" onClick={() => onChoose(r)}>
            <span className="text-xl">{RESOURCE_EMOJI[r] ?? r}</span>
            {r}
          </button>
        ))}
      </div>
      {onCancel && (
        <button type="button" className="mt-3 w-full rounded-md bg-slate-600 py-2" onClick={onCancel}>
          Cancel
        </button>
      )}
    </ModalOverlay>
  );
}
