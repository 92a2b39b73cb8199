import { SHELL_HANDLER } from './bridge';

// The desktop shell's page-side command API: one message per call, answered
// with the command's JSON text, or rejected with its error text.
export async function invokeShell(command: string, args: Record<string, unknown>): Promise<unknown> {
  const handler = window.webkit?.messageHandlers?.[SHELL_HANDLER];
  if (!handler) throw 'The desktop shell is not available.';
  let answer: unknown;
  try {
    answer = await handler.postMessage({ command, args });
  } catch (failure) {
    throw failure instanceof Error ? failure.message : String(failure);
  }
  return typeof answer === 'string' ? JSON.parse(answer) : answer;
}
