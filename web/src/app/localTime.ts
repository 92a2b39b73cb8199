// A stored UTC time stamp as the person's own local date and time; text that
// is not a time is shown as it came.
export function localDateTime(stamp: string): string {
  const time = new Date(stamp);
  if (Number.isNaN(time.getTime())) return stamp;
  return time.toLocaleString(undefined, { dateStyle: 'medium', timeStyle: 'short' });
}
