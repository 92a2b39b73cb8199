// One six-sided die showing the last roll.
const SPOTS: Record<number, [number, number][]> = {
  1: [[50, 50]],
  2: [[28, 28], [72, 72]],
  3: [[28, 28], [50, 50], [72, 72]],
  4: [[28, 28], [72, 28], [28, 72], [72, 72]],
  5: [[28, 28], [72, 28], [50, 50], [28, 72], [72, 72]],
  6: [[28, 25], [72, 25], [28, 50], [72, 50], [28, 75], [72, 75]],
};

export function DieFace({ value, size = 28 }: { value: number; size?: number }) {
  return (
    <svg width={size} height={size} viewBox="0 0 100 100" role="img" aria-label={`die ${value}`} data-die={value}>
      <rect x={4} y={4} width={92} height={92} rx={18} fill="#f8fafc" stroke="#334155" strokeWidth={4} />
      {(SPOTS[value] ?? []).map(([cx, cy]) => (
        <circle key={`${cx},${cy}`} cx={cx} cy={cy} r={9} fill="#0f172a" />
      ))}
    </svg>
  );
}
