// A number typed into a field, read when the field is committed: empty,
// zero or unreadable text gives the fallback, anything else is rounded and
// held within min..max.
export function readWholeNumber(text: string, range: { min: number; max: number; unreadable: number }): number {
  const value = Number(text.trim());
  if (!Number.isFinite(value) || value === 0) return range.unreadable;
  return Math.min(range.max, Math.max(range.min, Math.round(value)));
}
