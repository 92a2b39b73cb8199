// This device's own addresses and the hosts its platform found: the mobile
// runtime's discovery plug-in (only on a phone or tablet build), the desktop
// shell's discovery, and the candidates a peer connection gathers.
import { loadMobileBridge } from '../db/mobileBridge';
import { invokeNative } from './nativeCommands';

// A host as the platform's discovery reports it.
export interface DiscoveredHost {
  address?: string;
  port?: number;
  hostName?: string;
  rooms?: { code: string }[];
  code?: string;
}

const TIMEOUTS = { addressGathering: 1500, mobileScan: 1600 } as const;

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
