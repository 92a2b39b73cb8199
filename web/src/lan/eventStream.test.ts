import { createServer, type IncomingMessage, type ServerResponse } from 'node:http';
import type { AddressInfo } from 'node:net';
import { describe, expect, it } from 'vitest';
import { eventParser, openEventStream } from './eventStream';
import { until } from './lanTestServer';

describe('the event stream format', () => {
  it.each([
    ['one text', ['event: lobby\ndata: {"a":1}\n\n'], [['lobby', '{"a":1}']]],
    ['split anywhere', ['eve', 'nt: state\nda', 'ta: x', 'y\n', '\n'], [['state', 'xy']]],
    ['CR LF split between texts', ['event: a\r', '\ndata: 1\r', '\n\r', '\n'], [['a', '1']]],
    ['CR alone', ['event: a\rdata: 1\r\r'], [['a', '1']]],
    ['comments and pings', [': ping\n\n', 'event: a\n: note\ndata: 1\n\n'], [['a', '1']]],
    ['lines of one event joined', ['data: 1\ndata:2\ndata\n\n'], [['message', '1\n2\n']]],
    ['a name without data dispatches nothing', ['event: a\n\ndata: 1\n\n'], [['message', '1']]],
    ['an unfinished event waits', ['event: a\ndata: 1\n'], []],
  ])('reads events: %s', (_case, texts, events) => {
    const seen: [string, string][] = [];
    const feed = eventParser((name, data) => seen.push([name, data]));
    for (const text of texts) feed(text);
    expect(seen).toEqual(events);
  });
});

// A server whose every answer the test writes; it counts the requests.
async function streamServer(answer: (res: ServerResponse, request: number) => void) {
  let requests = 0;
  const open = new Set<ServerResponse>();
  const server = createServer((_req: IncomingMessage, res: ServerResponse) => {
    open.add(res);
    answer(res, ++requests);
  });
  await new Promise<void>((resolve) => server.listen(0, '127.0.0.1', resolve));
  return {
    url: `http://127.0.0.1:${(server.address() as AddressInfo).port}/events`,
    requests: () => requests,
    close: () =>
      new Promise<void>((resolve) => {
        for (const res of open) res.destroy();
        server.closeAllConnections();
        server.close(() => resolve());
      }),
  };
}

const sse = (res: ServerResponse) => res.writeHead(200, { 'Content-Type': 'text/event-stream' });
// A stream that stays: a ping far more often than the silence allowed.
function pinging(res: ServerResponse) {
  sse(res);
  const ping = setInterval(() => res.write(': ping\n\n'), 50);
  res.on('close', () => clearInterval(ping));
}
const timing = { silenceMs: 500, reconnectMs: 50 };
const pause = (ms: number) => new Promise((resolve) => setTimeout(resolve, ms));

describe('a stream that goes quiet', () => {
  // The first stream goes quiet after its hello; the second keeps pinging.
  it('is reported broken when nothing at all comes, and opened again', async () => {
    const server = await streamServer((res, request) => {
      if (request === 1) sse(res);
      else pinging(res);
      res.write('event: hello\ndata: {}\n\n');
    });
    const events: string[] = [];
    let errors = 0;
    const stream = openEventStream(server.url, () => errors++, timing);
    stream.events.addEventListener('hello', (event) => events.push(event.type));
    const close = stream.close;
    try {
      await until(() => events.length === 2, 'the silent stream opened again');
      expect([events, errors, server.requests()]).toEqual([['hello', 'hello'], 1, 2]);
    } finally {
      close();
      await server.close();
    }
  });

  it('is kept while the keep-alive comes, though no event does', async () => {
    const server = await streamServer(pinging);
    let errors = 0;
    const { close } = openEventStream(server.url, () => errors++, timing);
    try {
      await pause(4 * timing.silenceMs);
      expect([errors, server.requests()]).toEqual([0, 1]);
    } finally {
      close();
      await server.close();
    }
  });
});

describe('an event source’s rules', () => {
  // The first two answers are the case's; a third request gets a stream that stays.
  it.each([
    ['a refusal ends it after one report', (res: ServerResponse) => res.writeHead(403, { 'Content-Type': 'application/json' }).end('{}'), 1, 1],
    ['another content type ends it', (res: ServerResponse) => res.writeHead(200, { 'Content-Type': 'text/plain' }).end('x'), 1, 1],
    ['the end of the stream is reported and retried', (res: ServerResponse) => (sse(res), res.end('event: hello\ndata: {}\n\n')), 3, 2],
  ])('%s', async (_case, answer, requests, errors) => {
    const server = await streamServer((res, request) => (request <= 2 ? answer(res) : pinging(res)));
    let reported = 0;
    const { close } = openEventStream(server.url, () => reported++, timing);
    try {
      await until(() => server.requests() === requests && reported === errors, 'the reports');
      await pause(4 * timing.reconnectMs);
      expect([server.requests(), reported]).toEqual([requests, errors]);
    } finally {
      close();
      await server.close();
    }
  });
});
