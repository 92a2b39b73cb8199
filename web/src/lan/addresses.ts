// Where the LAN service is: its URLs under the service's prefix, this PC's
// own server, the ranking of a host's addresses and the rules of a typed
// host address.
import { LAN_HTTP_PORT } from './ports';

export const LAN_PATH_PREFIX = '/brennix-lan';

export type HostAddress = { ok: true; host: string; port: number; base: string } | { ok: false; error: string };

export function hostBase(host: string, port: number | string = LAN_HTTP_PORT): string {
  const usable = port === '' || Number(port) === 0 ? LAN_HTTP_PORT : port;
  return `http://${host}:${usable}`;
}

export function localLanBase(): string {
  return hostBase('127.0.0.1', LAN_HTTP_PORT);
}

export function lanUrl(base: string, path: string, query?: Record<string, string>): string {
  const root = base.endsWith('/') ? base.slice(0, -1) : base;
  const search = query ? `?${new URLSearchParams(query).toString()}` : '';
  return `${root}${LAN_PATH_PREFIX}${path}${search}`;
}

function addressRank(address: string): number {
  if (address.startsWith('192.168.')) return 0;
  if (address.startsWith('10.')) return 1;
  if (/^172\.(1[6-9]|2\d|3[01])\./.test(address)) return 3;
  return 2;
}

export function rankAddresses(addresses: readonly string[]): string[] {
  const distinct = [...new Set(addresses.filter((address) => address))];
  return distinct.sort((a, b) => addressRank(a) - addressRank(b) || a.localeCompare(b));
}

const IPV4 = /^\d{1,3}\.\d{1,3}\.\d{1,3}\.\d{1,3}$/;

function readPort(text: string): number {
  const trimmed = text.trim();
  const port = Number(trimmed);
  return trimmed === '' || !Number.isFinite(port) || port === 0 ? LAN_HTTP_PORT : port;
}

export function parseHostAddress(typedHost: string, typedPort: string): HostAddress {
  let host = typedHost.trim();
  if (!host) return { ok: false, error: 'Enter the host PC IP shown on the setup screen.' };
  host = host.replace(/^https?:\/\//i, '');
  const slash = host.indexOf('/');
  if (slash >= 0) host = host.slice(0, slash);
  let port = readPort(typedPort);
  const withPort = /^(\[[^\]]*\]|[^:]*):(\d{2,5})$/.exec(host);
  if (withPort) {
    host = withPort[1];
    port = Number(withPort[2]);
  }
  if (host.startsWith('[')) host = host.slice(1);
  if (host.endsWith(']')) host = host.slice(0, -1);
  if (!IPV4.test(host) && host !== 'localhost') {
    return { ok: false, error: `That does not look like an IPv4 address: “${host}”. Use e.g. 192.168.1.20 (no http://).` };
  }
  if (!Number.isInteger(port) || port < 1 || port > 65535) return { ok: false, error: 'Port must be 1–65535.' };
  return { ok: true, host, port, base: hostBase(host, port) };
}

// A room code in a path: exactly what the service would find, encoded.
export function roomPath(code: string, tail = ''): string {
  return `/rooms/${encodeURIComponent(code)}${tail}`;
}
