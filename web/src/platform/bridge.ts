// The page's door to the native commands. The desktop shell's page-side API
// lives in its own chunk and is loaded only when a command is first called.
import { SHELL_HANDLER } from './shell';

// True when the page runs inside the desktop program (not a plain browser).
export function isDesktopShell(): boolean {
  return typeof window !== 'undefined' && typeof window.webkit?.messageHandlers?.[SHELL_HANDLER]?.postMessage === 'function';
}

// Calls a native command with named arguments. Resolves with its JSON answer;
// rejects with the command's error text as a plain string.
export async function invoke(command: string, args: Record<string, unknown> = {}): Promise<unknown> {
  const core = await import('./core');
  return core.invokeShell(command, args);
}
