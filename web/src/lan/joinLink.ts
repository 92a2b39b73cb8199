// The page's join link: a room code and its host in the page's address.
import { parseHostAddress } from './addresses';
import { LAN_HTTP_PORT } from './ports';

export const ROOM_CODE_ALPHABET = 'ABCDEFGHJKLMNPQRSTUVWXYZ23456789';
const ROOM_CODE = new RegExp(`^[${ROOM_CODE_ALPHABET}]{4}$`);

export interface JoinLink {
  code: string;
  base: string;
  host: string;
  port: string;
}

// A join link is held to the rules of a typed address: an IPv4 host or
// localhost, a port in range and a code of the room alphabet.
export function readJoinLink(search: string = typeof window !== 'undefined' ? window.location.search : ''): JoinLink | null {
  try {
    const query = new URLSearchParams(search);
    const code = (query.get('join') || query.get('code') || '').trim().toUpperCase();
    const host = query.get('host') || query.get('ip') || '';
    if (!code || !host || !ROOM_CODE.test(code)) return null;
    const port = query.get('port') || String(LAN_HTTP_PORT);
    const address = parseHostAddress(host, port);
    if (!address.ok || address.host !== host.trim() || String(address.port) !== port.trim()) return null;
    return { code, base: address.base, host: address.host, port: String(address.port) };
  } catch {
    return null;
  }
}
