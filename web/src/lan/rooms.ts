// A room's requests: whether its host answers, looking a room up, creating
// one on this PC, and the posts of its host and guests.
import { lanUrl, localLanBase, roomPath } from './addresses';
import { getJson, postJson, type LanFailure, type LanReply } from './http';
import { invokeNative } from './nativeCommands';
import { LAN_HTTP_PORT } from './ports';
import type { HelloPayload } from './findRooms';

const TIMEOUTS = { reachable: 4000, lookUp: 2500 } as const;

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
