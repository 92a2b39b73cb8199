// The frontend's side of the LAN service: URLs, time-limited requests, room
// searches, room creation, the room's posts and its event stream, and the
// join link. Plain functions without state; no function throws for a network
// failure: reads give null, posts give {ok: false, error}.
import { loadMobileBridge } from '../db/mobileBridge';
import { defaultVpTarget, modulesOn } from '../engine/catalogue';
import type { ExpansionFlags } from '../engine/gameState';
import type { GameOptions } from '../engine/gameOptions';
import { openEventStream, STREAM_TIMING, type StreamTiming } from './eventStream';
import { LAN_HTTP_PORT } from './ports';

export const LAN_PATH_PREFIX = '/brennix-lan';

export const TIMEOUTS = {
  get: 900,
  post: 8000,
  reachable: 4000,
  lookUp: 2500,
  discoveredHello: 1500,
  sweptHello: 450,
  localHello: 1200,
  localDiscovered: 800,
  listedHello: 800,
  addressGathering: 1500,
  mobileScan: 1600,
} as const;

export const SWEEP_BATCH = 48;

export const ROOM_EVENT_NAMES = ['hello', 'lobby', 'state', 'action', 'join-request', 'join-result', 'guest-gone', 'closed'] as const;
export type RoomEventName = (typeof ROOM_EVENT_NAMES)[number];

export const ROOM_CODE_ALPHABET = 'ABCDEFGHJKLMNPQRSTUVWXYZ23456789';
const ROOM_CODE = new RegExp(`^[${ROOM_CODE_ALPHABET}]{4}$`);

export interface LanFailure {
  ok: false;
  error: string;
}

// A post's answer: the service's object, or {ok: false, error} on failure.
export interface LanReply {
  ok: boolean;
  error?: string;
  [member: string]: unknown;
}

export interface RoomSummary {
  code: string;
  hostName?: string;
  roomName?: string;
  phase?: string;
  playerCount?: number;
  openSeats?: number;
  optionsSummary?: string;
}

export interface HelloPayload {
  ok: boolean;
  name?: string;
  port?: number;
  addresses?: string[];
  rooms?: RoomSummary[];
}

export interface DiscoveredHost {
  address?: string;
  port?: number;
  hostName?: string;
  rooms?: { code: string }[];
  code?: string;
}

export interface RoomListing {
  code: string;
  hostName: string;
  roomName: string;
  phase: string;
  playerCount: number;
  openSeats: number;
  optionsSummary: string;
  address: string;
  addresses: string[];
  port: number;
  base: string;
}

export interface JoinLink {
  code: string;
  base: string;
  host: string;
  port: string;
}

export type HostAddress = { ok: true; host: string; port: number; base: string } | LanFailure;

// ---- addresses and URLs ----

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

// A room code in a path: exactly what the service would find, encoded.
function roomPath(code: string, tail = ''): string {
  return `/rooms/${encodeURIComponent(code)}${tail}`;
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

// ---- requests ----

export async function getJson<T = unknown>(url: string, timeoutMs: number = TIMEOUTS.get): Promise<T | null> {
  const abort = new AbortController();
  const timer = setTimeout(() => abort.abort(), timeoutMs);
  try {
    const response = await fetch(url, { signal: abort.signal });
    if (!response.ok) return null;
    return (await response.json()) as T;
  } catch {
    return null;
  } finally {
    clearTimeout(timer);
  }
}

function serverPart(url: string): string {
  const cut = url.indexOf(LAN_PATH_PREFIX);
  return cut >= 0 ? url.slice(0, cut) : url;
}

export async function postJson(url: string, body: unknown = {}, timeoutMs: number = TIMEOUTS.post): Promise<LanReply> {
  const abort = new AbortController();
  const timer = setTimeout(() => abort.abort(), timeoutMs);
  try {
    const response = await fetch(url, {
      method: 'POST',
      headers: { 'Content-Type': 'application/json' },
      body: JSON.stringify(body ?? {}),
      signal: abort.signal,
    });
    const text = await response.text();
    let parsed: unknown;
    try {
      parsed = JSON.parse(text);
    } catch {
      parsed = {};
    }
    const answer = (parsed && typeof parsed === 'object' ? parsed : {}) as Record<string, unknown>;
    if (response.ok) return answer as LanReply;
    const error = typeof answer.error === 'string' && answer.error ? answer.error : response.statusText || `HTTP ${response.status}`;
    return { ok: false, error };
  } catch (failure) {
    if (abort.signal.aborted) {
      return {
        ok: false,
        error: `No response from ${serverPart(url)} (timeout). Check same WiFi, host IP, port ${LAN_HTTP_PORT}, and Windows Firewall.`,
      };
    }
    const message = failure instanceof Error && failure.message ? failure.message : 'network error';
    return { ok: false, error: `Cannot reach host (${message}). Same WiFi? Correct IP? Firewall allowing port ${LAN_HTTP_PORT}?` };
  } finally {
    clearTimeout(timer);
  }
}

export async function checkHostReachable(base: string): Promise<{ ok: true; hello: HelloPayload } | LanFailure> {
  const hello = await getJson<HelloPayload>(lanUrl(base, '/hello'), TIMEOUTS.reachable);
  if (hello?.ok === true) return { ok: true, hello };
  return {
    ok: false,
    error: [
      `Cannot reach ${base}/brennix-lan/hello.`,
      '• Same WiFi as the PC (not mobile data)',
      '• Host a room on the PC and use the IP it shows (prefer 192.168.x.x)',
      `• Windows Firewall: allow inbound TCP ${LAN_HTTP_PORT} on Private and Public`,
      '• On the phone browser, open that hello URL — if it fails, the app cannot join either',
    ].join('\n'),
  };
}

export function lookUpRoom(base: string, code: string) {
  return getJson<{ ok: boolean; room?: unknown; error?: string }>(lanUrl(base, roomPath(code.toUpperCase())), TIMEOUTS.lookUp);
}

const roomPost = (tail: string) => (base: string, code: string, body: Record<string, unknown>) =>
  postJson(lanUrl(base, roomPath(code, tail)), body);

export const postLobby = roomPost('/lobby');
export const postState = roomPost('/state');
export const requestJoin = roomPost('/join');
export const postJoinResult = roomPost('/join-result');
export const postAction = roomPost('/action');
export const postClose = roomPost('/close');

// ---- native commands and the mobile plug-in ----

export async function invokeNative(command: string, args: Record<string, unknown> = {}): Promise<unknown> {
  try {
    const { invoke, isDesktopShell } = await import('../platform/bridge');
    if (!isDesktopShell()) return null;
    return (await invoke(command, args)) ?? null;
  } catch {
    return null;
  }
}

interface DiscoveryPlugin {
  wifiIpv4s(): Promise<{ ips?: unknown[] }>;
  scan(options: { timeoutMs: number }): Promise<{ hosts?: DiscoveredHost[] }>;
}

// The mobile runtime's discovery plug-in, only on a phone or tablet build.
async function mobileDiscovery(): Promise<DiscoveryPlugin | null> {
  try {
    const bridge = await loadMobileBridge();
    if (!bridge.isNativePlatform()) return null;
    const plugin = bridge.registeredPlugin('VodUzoveved') ?? bridge.pluginProxy?.('VodUzoveved');
    return plugin && typeof plugin === 'object' ? (plugin as DiscoveryPlugin) : null;
  } catch {
    return null;
  }
}

export async function mobileWifiIpv4s(): Promise<string[]> {
  try {
    const plugin = await mobileDiscovery();
    if (!plugin) return [];
    const answer = await plugin.wifiIpv4s();
    return (answer?.ips ?? []).filter((ip): ip is string => typeof ip === 'string' && ip !== '');
  } catch {
    return [];
  }
}

export async function nativeDiscoverHosts(): Promise<DiscoveredHost[]> {
  const hosts: DiscoveredHost[] = [];
  try {
    const plugin = await mobileDiscovery();
    if (plugin) hosts.push(...((await plugin.scan({ timeoutMs: TIMEOUTS.mobileScan }))?.hosts ?? []));
  } catch {
    // A failed scan finds nothing.
  }
  const answer = (await invokeNative('lan_discover')) as { hosts?: DiscoveredHost[] } | null;
  if (answer && Array.isArray(answer.hosts)) hosts.push(...answer.hosts);
  return hosts;
}

// This device's IPv4 addresses as a peer connection's candidates show them.
export async function webRtcIpv4s(): Promise<string[]> {
  const found = new Set<string>();
  if (typeof RTCPeerConnection === 'undefined') return [];
  let connection: RTCPeerConnection | null = null;
  try {
    connection = new RTCPeerConnection({ iceServers: [] });
    connection.createDataChannel('k');
    await new Promise<void>((resolve) => {
      const timer = setTimeout(resolve, TIMEOUTS.addressGathering);
      connection!.onicecandidate = (event) => {
        if (!event.candidate) {
          clearTimeout(timer);
          resolve();
          return;
        }
        const address = /\d{1,3}\.\d{1,3}\.\d{1,3}\.\d{1,3}/.exec(event.candidate.candidate)?.[0];
        if (address && !address.startsWith('127.') && !address.startsWith('0.')) found.add(address);
      };
      connection!
        .createOffer()
        .then((offer) => connection!.setLocalDescription(offer))
        .catch(() => {
          clearTimeout(timer);
          resolve();
        });
    });
  } catch {
    // What was gathered so far stands.
  } finally {
    connection?.close();
  }
  return [...found];
}

// ---- finding rooms ----

export function subnetSweepList(address: string): string[] {
  const parts = address.split('.');
  if (parts.length !== 4 || parts.some((part) => part === '' || !/^\d+$/.test(part))) return [];
  const prefix = parts.slice(0, 3).map(Number).join('.');
  const own = Number(parts[3]);
  const list: string[] = [];
  for (let last = 1; last <= 254; last++) if (last !== own) list.push(`${prefix}.${last}`);
  return list;
}

export type ListingMap = Map<string, RoomListing>;

export function mergeHelloRooms(map: ListingMap, answer: HelloPayload | null | undefined, address: string, port: number): void {
  if (answer?.ok !== true) return;
  const addresses = answer.addresses && answer.addresses.length > 0 ? answer.addresses : [address];
  const first = addresses[0];
  for (const room of answer.rooms ?? []) {
    if (!room || typeof room.code !== 'string') continue;
    map.set(`${first}:${port}:${room.code}`, {
      code: room.code,
      hostName: room.hostName ?? '',
      roomName: room.roomName ?? '',
      phase: room.phase ?? '',
      playerCount: room.playerCount ?? 0,
      openSeats: room.openSeats ?? 0,
      optionsSummary: room.optionsSummary ?? '',
      address: first,
      addresses,
      port,
      base: hostBase(first, port),
    });
  }
}

export function mergeDiscoveredHosts(map: ListingMap, hosts: readonly DiscoveredHost[]): void {
  for (const host of hosts) {
    if (!host?.address) continue;
    const port = host.port || LAN_HTTP_PORT;
    const rooms = host.rooms && host.rooms.length > 0 ? host.rooms : host.code ? [{ code: host.code }] : [];
    mergeHelloRooms(map, { ok: true, addresses: [host.address], rooms }, host.address, port);
  }
}

function hello(address: string, port: number, timeoutMs: number) {
  return getJson<HelloPayload>(lanUrl(hostBase(address, port), '/hello'), timeoutMs);
}

export async function findRooms(): Promise<RoomListing[]> {
  const map: ListingMap = new Map();
  const hosts = await nativeDiscoverHosts();
  mergeDiscoveredHosts(map, hosts);
  for (const host of hosts) {
    if (!host?.address) continue;
    const port = host.port || LAN_HTTP_PORT;
    mergeHelloRooms(map, await hello(host.address, port, TIMEOUTS.discoveredHello), host.address, port);
  }

  const own = [...new Set([...(await mobileWifiIpv4s()), ...(await webRtcIpv4s())])];
  const targets = own.flatMap((address) => subnetSweepList(address));
  for (let start = 0; start < targets.length; start += SWEEP_BATCH) {
    const batch = targets.slice(start, start + SWEEP_BATCH);
    const answers = await Promise.all(batch.map((address) => hello(address, LAN_HTTP_PORT, TIMEOUTS.sweptHello)));
    answers.forEach((answer, i) => mergeHelloRooms(map, answer, batch[i], LAN_HTTP_PORT));
  }

  const local = await getJson<HelloPayload>(lanUrl(localLanBase(), '/hello'), TIMEOUTS.localHello);
  if (local) {
    const addresses = rankAddresses(local.addresses ?? []);
    const ranked = addresses.length > 0 ? addresses : ['127.0.0.1'];
    mergeHelloRooms(map, { ...local, addresses: ranked }, ranked[0], LAN_HTTP_PORT);
  }

  const listed = await getJson<{ hosts?: DiscoveredHost[] }>(lanUrl(localLanBase(), '/discovered'), TIMEOUTS.localDiscovered);
  for (const host of listed?.hosts ?? []) {
    if (!host?.address) continue;
    const port = host.port || LAN_HTTP_PORT;
    const answer = await hello(host.address, port, TIMEOUTS.listedHello);
    mergeHelloRooms(map, answer ?? { ok: true, addresses: [host.address], rooms: host.rooms ?? [] }, host.address, port);
  }
  return [...map.values()];
}

// ---- rooms ----

export interface NewRoom {
  hostName: string;
  roomName: string;
  seats?: unknown[];
  options?: unknown;
  optionsSummary?: string;
}

export async function createLanRoom({ hostName, roomName, seats, options, optionsSummary }: NewRoom): Promise<LanReply> {
  const answer = (await invokeNative('lan_create_room', {
    hostName,
    roomName,
    seats: seats ?? [],
    optionsSummary: optionsSummary ?? '',
  })) as Record<string, unknown> | null;
  if (answer?.ok === true) return answer as LanReply;
  if (answer && typeof answer.error === 'string' && answer.error !== 'USE_HTTP' && answer.fallback !== true) {
    return answer as unknown as LanReply;
  }
  return postJson(lanUrl(localLanBase(), '/rooms'), { hostName, roomName, seats, options, optionsSummary });
}

export interface RoomEventHandlers {
  token: string;
  role: 'host' | 'guest';
  // `text` is the event's data as it came, for a reader that hands it on
  // whole (the client always gives it).
  onEvent(name: RoomEventName, data: unknown, text?: string): void;
  onError(): void;
}

// An event source's reconnection rules apply after an error, and a stream
// that hears nothing, not even the service's keep-alive, for well over its
// 15 s counts as failed (eventStream.ts); the caller ends the stream with
// the function returned.
export function subscribeRoomEvents(
  base: string,
  code: string,
  { token, role, onEvent, onError }: RoomEventHandlers,
  timing: StreamTiming = STREAM_TIMING,
): () => void {
  const stream = openEventStream(lanUrl(base, roomPath(code, '/events'), { token, role }), onError, timing);
  for (const name of ROOM_EVENT_NAMES) {
    stream.events.addEventListener(name, (event) => {
      const text = String((event as MessageEvent<string>).data);
      onEvent(name, eventData(name, text), text);
    });
  }
  return stream.close;
}

// The service sends a state as the one-member object {"state": …} (keys in
// byte order, nothing around them). The state's own text, taken out of it
// without reading the quarter megabyte again; null for any other form.
const STATE_EVENT_HEAD = '{"state":';

export function stateTextOf(eventText: string): string | null {
  if (!eventText.startsWith(STATE_EVENT_HEAD) || !eventText.endsWith('}')) return null;
  const state = eventText.slice(STATE_EVENT_HEAD.length, -1);
  return state.startsWith('{') ? state : null;
}

function parsedOrNull(text: string): unknown {
  try {
    return JSON.parse(text);
  } catch {
    return null;
  }
}

// An event's data. A state in the service's form is read only when its
// `state` is first asked for: a guest hands the engine the text itself, and
// reading a large board's state once more would cost as much as its redraw.
function eventData(name: RoomEventName, text: string): unknown {
  const stateText = name === 'state' ? stateTextOf(text) : null;
  if (stateText === null) return parsedOrNull(text);
  let state: unknown;
  let read = false;
  const data = {
    get state(): unknown {
      if (!read) {
        state = parsedOrNull(stateText);
        read = true;
      }
      return state;
    },
  };
  return data;
}

// ---- summaries and the join link ----

export function lanOptionsSummary(options?: Partial<GameOptions> | Record<string, unknown> | null): string {
  if (!options) return 'Brennix (base)';
  const flags = (options.expansions ?? {}) as ExpansionFlags;
  const on = modulesOn(flags).map(({ name }) => name);
  const modules = on.length > 0 ? on.join(' · ') : 'base';
  if (options.deathmatch) return `${modules} · Deathmatch`;
  const target = Number(options.vpTarget) || defaultVpTarget(flags);
  return `${modules} · ${target} VP`;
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
