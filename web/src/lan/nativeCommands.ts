// The desktop shell's LAN commands, as the client calls them: null when the
// page runs elsewhere or the call was rejected.
export async function invokeNative(command: string, args: Record<string, unknown> = {}): Promise<unknown> {
  try {
    const { invoke, isDesktopShell } = await import('../platform/bridge');
    if (!isDesktopShell()) return null;
    return (await invoke(command, args)) ?? null;
  } catch {
    return null;
  }
}
