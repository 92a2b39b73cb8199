// Time-limited requests to a LAN service. No function throws for a network
// failure: a read gives null, a post gives {ok: false, error} in words a
// player can act on.
import { LAN_PATH_PREFIX } from './addresses';
import { LAN_HTTP_PORT } from './ports';

const TIMEOUTS = { get: 900, post: 8000 } as const;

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
