// The desktop shell's message handler, as the page sees it: the command
// door (bridge.ts) and its on-demand chunk (core.ts) both start here.

interface ShellMessageHandler {
  postMessage(message: unknown): Promise<unknown>;
}

declare global {
  interface Window {
    webkit?: { messageHandlers?: Record<string, ShellMessageHandler | undefined> };
  }
}

export const SHELL_HANDLER = 'brennix';
