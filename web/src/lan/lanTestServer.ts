// Test support: a real LAN service of the native build, alone on loopback,
// for the tests of the LAN client and the controller's room roles. Tests run
// inside the loopback-only network namespace (scripts/in-netns.sh).
import { spawn, type ChildProcess } from 'node:child_process';
import { createServer, type Server } from 'node:http';
import type { AddressInfo } from 'node:net';
import { existsSync } from 'node:fs';
import { fileURLToPath } from 'node:url';

const buildDir = process.env.BRENNIX_BUILD_DIR ?? fileURLToPath(new URL('../../../build', import.meta.url));
export const LAN_TEST_SERVER = `${buildDir}/native/src/lan/brennix_lan_test_server`;

export interface LanTestServer {
  port: number;
  base: string;
  // With `heldGraces`: ends every host-left grace started so far, resolving
  // once the service has acted on them.
  endHostLeftGraces(): Promise<void>;
  stop(): Promise<void>;
}

// With `heldGraces`, no host-left grace ends by time: a test ends them with
// `endHostLeftGraces`, so no room closes while the test is still slow to
// open its host's stream.
export async function startLanTestServer({ port = 0, hostLeftMs = 8000, heldGraces = false } = {}): Promise<LanTestServer> {
  if (!existsSync(LAN_TEST_SERVER)) throw new Error(`${LAN_TEST_SERVER} is missing: run scripts/build.sh first`);
  const args = ['--port', String(port), '--host-left-ms', String(hostLeftMs), ...(heldGraces ? ['--held-graces'] : [])];
  const child: ChildProcess = spawn(LAN_TEST_SERVER, args, { stdio: ['pipe', 'pipe', 'pipe'] });
  // Each waits for the next "graces ended", in the order asked.
  const endings: (() => void)[] = [];
  const listening = await new Promise<number>((resolve, reject) => {
    let out = '';
    let err = '';
    child.stdout!.on('data', (chunk: Buffer) => {
      out += chunk.toString();
      const match = /listening (\d+)\n/.exec(out);
      if (match) resolve(Number(match[1]));
      for (let end = out.indexOf('graces ended\n'); end >= 0; end = out.indexOf('graces ended\n')) {
        out = out.slice(end + 'graces ended\n'.length);
        endings.shift()?.();
      }
    });
    child.stderr!.on('data', (chunk: Buffer) => (err += chunk.toString()));
    child.on('exit', (code) => reject(new Error(`the LAN test server ended (${code}): ${err.trim()}`)));
    child.on('error', reject);
  });
  return {
    port: listening,
    base: `http://127.0.0.1:${listening}`,
    endHostLeftGraces: () =>
      new Promise<void>((resolve) => {
        endings.push(resolve);
        child.stdin!.write('end-graces\n');
      }),
    stop: () =>
      new Promise<void>((resolve) => {
        if (child.exitCode !== null) return resolve();
        child.on('exit', () => resolve());
        child.stdin!.end(); // the server ends when its input closes
      }),
  };
}

// Resolves once `check` holds, checking after every turn of the event loop.
export async function until<T>(check: () => T | undefined | null | false, what = 'the condition'): Promise<T> {
  for (let turn = 0; turn < 20000; turn++) {
    const value = check();
    if (value) return value;
    await new Promise((resolve) => setTimeout(resolve, 1));
  }
  throw new Error(`timed out waiting for ${what}`);
}

// A plain HTTP server on loopback that answers with what a case needs.
export async function startFakeServer(handler: Parameters<typeof createServer>[1]): Promise<{ base: string; close(): Promise<void> }> {
  const fake: Server = createServer(handler);
  await new Promise<void>((resolve) => fake.listen(0, '127.0.0.1', resolve));
  const { port } = fake.address() as AddressInfo;
  return {
    base: `http://127.0.0.1:${port}`,
    close: () =>
      new Promise<void>((resolve) => {
        fake.closeAllConnections();
        fake.close(() => resolve());
      }),
  };
}
