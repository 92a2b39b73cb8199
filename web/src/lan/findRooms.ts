// Finding rooms: the hosts the platform discovered, a sweep of this device's
// /24 networks, this PC's own server and the hosts it heard of, each asked
// for its hello; every room found once.
import { hostBase, lanUrl, localLanBase, rankAddresses } from './addresses';
import { mobileWifiIpv4s, nativeDiscoverHosts, webRtcIpv4s, type DiscoveredHost } from './deviceAddresses';
import { getJson } from './http';
import { LAN_HTTP_PORT } from './ports';

const TIMEOUTS = {
  discoveredHello: 1500,
  sweptHello: 450,
  localHello: 1200,
  localDiscovered: 800,
  listedHello: 800,
} as const;

export const SWEEP_BATCH = 48;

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
