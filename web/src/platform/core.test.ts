// The page's side of a command call: the arguments go as JSON text, the
// answer's text comes back parsed, and arguments too deep to write at all are
// refused with the shell's sentence without a call.
import { afterEach, describe, expect, it, vi } from 'vitest';
import { invokeShell } from './core';

function shell(answer: (message: { command: string; args: unknown }) => Promise<unknown>) {
  const postMessage = vi.fn(answer);
  vi.stubGlobal('window', { webkit: { messageHandlers: { brennix: { postMessage } } } });
  return postMessage;
}

afterEach(() => vi.unstubAllGlobals());

describe('invokeShell', () => {
  it('sends the arguments as JSON text and parses the answer', async () => {
    const postMessage = shell(async () => '{"ok":true}');
    await expect(invokeShell('db_request', { path: '/users', body: null })).resolves.toEqual({ ok: true });
    expect(postMessage).toHaveBeenCalledWith({ command: 'db_request', args: '{"path":"/users","body":null}' });
  });

  it('rejects with the error text as a plain string', async () => {
    shell(async () => {
      throw new Error('Database not open');
    });
    await expect(invokeShell('db_request', { path: '/users' })).rejects.toBe('Database not open');
  });

  it('refuses arguments too deep to write with the shell sentence, without a call', async () => {
    const postMessage = shell(async () => 'null');
    let state: unknown = { turn: 1 };
    for (let i = 0; i < 100_000; i += 1) state = [state];
    await expect(invokeShell('db_request', { path: '/matches/save', body: { state } })).rejects.toBe(
      'The arguments of command `db_request` nest deeper than 256 levels.',
    );
    expect(postMessage).not.toHaveBeenCalled();
  });
});
