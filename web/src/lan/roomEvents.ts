// A room's event stream as the host and its guests hear it: the events by
// name, each with its data read (a state only when asked for), and the
// stream's own text for a reader that hands it on whole.
import { lanUrl, roomPath } from './addresses';
import { openEventStream, STREAM_TIMING, type StreamTiming } from './eventStream';

export const ROOM_EVENT_NAMES = ['hello', 'lobby', 'state', 'action', 'join-request', 'join-result', 'guest-gone', 'closed'] as const;
export type RoomEventName = (typeof ROOM_EVENT_NAMES)[number];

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
