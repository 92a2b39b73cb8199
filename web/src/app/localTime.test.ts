import { afterEach, beforeEach, describe, expect, it } from 'vitest';
import { localDateTime } from './localTime';

describe('localDateTime', () => {
  const zone = process.env.TZ;
  beforeEach(() => void (process.env.TZ = 'America/New_York'));
  afterEach(() => void (zone === undefined ? delete process.env.TZ : (process.env.TZ = zone)));

  it('shows a UTC stamp in the local zone, without the raw text', () => {
    const text = localDateTime('2026-12-16T10:22:21.406Z');
    expect(text).toMatch(/2026/);
    expect(text).toMatch(/\b5:22\b/);
    expect(text).not.toMatch(/T10:22|Z$/);
  });

  it.each(['', 'not a time'])('keeps %j as it came', (stamp) => {
    expect(localDateTime(stamp)).toBe(stamp);
  });
});
