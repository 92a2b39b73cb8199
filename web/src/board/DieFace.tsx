// One six-sided die, as the header shows the last roll.
const PIPS: Record<number, [number, number][]> = {
  1: [[0, 0]],
  2: [[-1, -1], [1, 1]],
  3: [[-1, -1], [0, 0], [1, 1]],
  4: [[-1, -1], [1, -1], [-1, 1], [1, 1]],
  5: [[-1, -1], [1, -1], [0, 0], [-1, 1], [1, 1]],
  6: [[-1, -1], [1, -1], [-1, 0], [1, 0], [-1, 1], [1, 1]],
};

export function DieFace({ value, size = 38, face = '#f8fafc', dot = '#0f172a' }: { value: number; size?: number; face?: string; dot?: string }) {
  const centre = size / 2;
  const step = 0.24 * size;
  return (
    <svg width={size} height={size} viewBox={`0 0 ${size} ${size}`} role="img" aria-label={`die ${value}`} data-die={value}>
      <rect
        x={2}
        y={2}
        width={size - 4}
        height={size - 4}
        rx={0.2 * size}
        fill={face}
        stroke="rgba(0,0,0,0.25)"
        strokeWidth={1.5}
        style={{ filter: 'drop-shadow(0 1px 1px rgba(0,0,0,0.2))' }}
      />
      {(PIPS[value] ?? []).map(([gx, gy]) => (
        <circle key={`${gx},${gy}`} data-pip="" cx={centre + gx * step} cy={centre + gy * step} r={0.085 * size} fill={dot} />
      ))}
    </svg>
  );
}
