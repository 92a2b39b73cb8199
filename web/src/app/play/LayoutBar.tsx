import { ARRANGEMENTS, COLUMN_ORDERS, PANEL_ORDERS, SIDE_WIDTHS, type PlayLayout } from './playPrefs';

const select = 'rounded bg-slate-800 px-1 py-0.5 text-xs';

function Choice<K extends keyof PlayLayout>({
  field,
  title,
  table,
  layout,
  onChange,
}: {
  field: K;
  title: string;
  table: Record<string, string>;
  layout: PlayLayout;
  onChange: (layout: PlayLayout) => void;
}) {
  return (
    <select title={title} aria-label={title} className={select} value={layout[field]} onChange={(e) => onChange({ ...layout, [field]: e.target.value })}>
      {Object.entries(table).map(([id, label]) => (
        <option key={id} value={id}>
          {label}
        </option>
      ))}
    </select>
  );
}

export function LayoutBar({ layout, onChange, onFit }: { layout: PlayLayout; onChange: (layout: PlayLayout) => void; onFit: () => void }) {
  const columns = layout.arrangement === 'columns';
  return (
    <div className="flex items-center gap-1 text-xs">
      <span className="text-slate-400">Layout</span>
      <Choice field="arrangement" title="Landscape arrangement" table={ARRANGEMENTS} layout={layout} onChange={onChange} />
      {columns ? (
        <Choice field="columnOrder" title="Column order" table={COLUMN_ORDERS} layout={layout} onChange={onChange} />
      ) : (
        <Choice field="panelOrder" title="Panels under board" table={PANEL_ORDERS} layout={layout} onChange={onChange} />
      )}
      {columns && <Choice field="sideWidth" title="Side panel width" table={SIDE_WIDTHS} layout={layout} onChange={onChange} />}
      <button type="button" className="rounded bg-slate-700 px-2 py-0.5" title="Fit the whole play view to this screen" onClick={onFit}>
        Fit screen
      </button>
    </div>
  );
}
