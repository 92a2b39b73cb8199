import { SHELL_HANDLER } from './shell';

// The shell reads a call's arguments no deeper than this for a save's state
// (and refuses deeper ones with its own sentence).
const STATE_DEPTH = 256;

// The arguments as JSON text, which the shell reads off its window's thread.
// Arguments too deep for the script engine to write at all are far deeper
// than the shell reads, and get the shell's sentence.
function argumentsText(command: string, args: Record<string, unknown>): string {
  try {
    return JSON.stringify(args);
  } catch (failure) {
    if (failure instanceof RangeError) throw `The arguments of command \`${command}\` nest deeper than ${STATE_DEPTH} levels.`;
    throw failure instanceof Error ? failure.message : String(failure);
  }
}

// The desktop shell's page-side command API: one message per call, its
// arguments as JSON text, answered with the command's JSON text, or rejected
// with its error text.
export async function invokeShell(command: string, args: Record<string, unknown>): Promise<unknown> {
  const handler = window.webkit?.messageHandlers?.[SHELL_HANDLER];
  if (!handler) throw 'The desktop shell is not available.';
  const text = argumentsText(command, args);
  let answer: unknown;
  try {
    answer = await handler.postMessage({ command, args: text });
  } catch (failure) {
    throw failure instanceof Error ? failure.message : String(failure);
  }
  return typeof answer === 'string' ? JSON.parse(answer) : answer;
}
