// Test support: the desktop shell's command channel, as far as the LAN
// client sees it. A test mocks the bridge with it,
//   vi.mock('../platform/bridge', () => import('./fakeNativeShell'));
// sets the answers it needs and reads the calls made; `resetNative` between tests.
export const native = { answers: {} as Record<string, unknown>, calls: [] as [string, unknown][] };

export function resetNative(): void {
  native.answers = {};
  native.calls = [];
}

export const isDesktopShell = () => Object.keys(native.answers).length > 0;

export async function invoke(command: string, args: unknown): Promise<unknown> {
  native.calls.push([command, args]);
  const answer = native.answers[command];
  if (answer instanceof Error) throw answer;
  return answer;
}
