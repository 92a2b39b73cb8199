import { describe, expect, it } from 'vitest';
import { hostBase, lanUrl, parseHostAddress, rankAddresses } from './addresses';

describe('addresses', () => {
  it.each([
    ['  http://192.168.1.20:17500/x  ', '', { ok: true, host: '192.168.1.20', port: 17500, base: 'http://192.168.1.20:17500' }],
    ['192.168.1.20', 'abc', { ok: true, host: '192.168.1.20', port: 17422, base: 'http://192.168.1.20:17422' }],
    ['HTTPS://10.0.0.5', '', { ok: true, host: '10.0.0.5', port: 17422, base: 'http://10.0.0.5:17422' }],
    ['[::1]:17422', '', { ok: false, error: 'That does not look like an IPv4 address: “::1”. Use e.g. 192.168.1.20 (no http://).' }],
    ['pc.local', '', { ok: false, error: 'That does not look like an IPv4 address: “pc.local”. Use e.g. 192.168.1.20 (no http://).' }],
    ['10.0.0.5', '70000', { ok: false, error: 'Port must be 1–65535.' }],
    ['   ', '17422', { ok: false, error: 'Enter the host PC IP shown on the setup screen.' }],
    ['localhost', '', { ok: true, host: 'localhost', port: 17422, base: 'http://localhost:17422' }],
  ])('parseHostAddress(%j, %j)', (host, port, expected) => {
    expect(parseHostAddress(host, port)).toEqual(expected);
  });


  it('ranks LAN addresses: home networks first, the 172.16/12 block last', () => {
    expect(rankAddresses(['172.16.0.2', '10.0.0.3', '192.168.0.9', '8.8.8.8', '10.0.0.3', ''])).toEqual([
      '192.168.0.9',
      '10.0.0.3',
      '8.8.8.8',
      '172.16.0.2',
    ]);
    expect(rankAddresses(['172.15.0.1', '172.32.0.1', '172.31.9.9'])).toEqual(['172.15.0.1', '172.32.0.1', '172.31.9.9']);
  });


  it('builds URLs under the prefix with the query as form parameters', () => {
    expect(lanUrl('http://h:1/', '/rooms/AB2C/events', { token: 'a b', role: 'guest' })).toBe(
      'http://h:1/brennix-lan/rooms/AB2C/events?token=a+b&role=guest',
    );
    expect(hostBase('10.0.0.1', 0)).toBe('http://10.0.0.1:17422');
  });

});
