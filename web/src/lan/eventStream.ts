// A server-sent event stream read with fetch rather than an EventSource, so
// that the service's keep-alive comments (": ping" after 15 s of silence)
// count as heard: a stream that hears nothing at all, not even a ping, for
// `silenceMs` is broken (its network went away without a close, which no
// socket reports) and is reported and opened again like one that failed.
// Otherwise it keeps an event source's rules: each event is a MessageEvent
// of its name on `events`; a refusal (a status other than 200, or another
// content type) ends it after one error report; a network failure or the end
// of the stream is reported and retried after `reconnectMs`.

export interface StreamTiming {
  silenceMs: number;
  reconnectMs: number;
}

export const STREAM_TIMING: StreamTiming = { silenceMs: 25_000, reconnectMs: 3_000 };

export interface EventStream {
  events: EventTarget;
  // Closes the stream for good.
  close(): void;
}

const LINE_END = /\r\n|\r|\n/g;

// The event stream format's lines and fields, fed text as it arrives.
// Events without a name are "message"; "id" and "retry" are not used here.
export function eventParser(dispatch: (name: string, data: string) => void): (text: string) => void {
  let partial = ''; // a line not ended yet
  let carriageReturnEnded = false; // the last text ended on CR: an LF first in the next belongs to it
  let name = '';
  let data: string[] = [];
  const line = (text: string) => {
    if (text === '') {
      if (data.length > 0) dispatch(name || 'message', data.join('\n'));
      name = '';
      data = [];
      return;
    }
    if (text.startsWith(':')) return;
    const colon = text.indexOf(':');
    const field = colon < 0 ? text : text.slice(0, colon);
    let value = colon < 0 ? '' : text.slice(colon + 1);
    if (value.startsWith(' ')) value = value.slice(1);
    if (field === 'event') name = value;
    else if (field === 'data') data.push(value);
  };
  return (text) => {
    let start = carriageReturnEnded && text.startsWith('\n') ? 1 : 0;
    carriageReturnEnded = false;
    LINE_END.lastIndex = start;
    for (let end = LINE_END.exec(text); end; end = LINE_END.exec(text)) {
      line(partial + text.slice(start, end.index));
      partial = '';
      start = end.index + end[0].length;
      if (end[0] === '\r' && start === text.length) carriageReturnEnded = true;
    }
    partial += text.slice(start);
  };
}

export function openEventStream(url: string, onError: () => void, timing: StreamTiming = STREAM_TIMING): EventStream {
  const events = new EventTarget();
  let closed = false;
  let attempt: AbortController | null = null;
  let silence: ReturnType<typeof setTimeout> | undefined;
  let retry: ReturnType<typeof setTimeout> | undefined;

  const stop = () => {
    attempt?.abort();
    attempt = null;
    clearTimeout(silence);
    clearTimeout(retry);
  };
  const heard = () => {
    clearTimeout(silence);
    silence = setTimeout(broken, timing.silenceMs);
  };
  function broken() {
    if (closed) return;
    stop();
    onError();
    retry = setTimeout(connect, timing.reconnectMs);
  }
  function refused() {
    closed = true;
    stop();
    onError();
  }

  async function connect() {
    const current = new AbortController();
    attempt = current;
    heard();
    try {
      const response = await fetch(url, { headers: { Accept: 'text/event-stream' }, cache: 'no-store', signal: current.signal });
      if (attempt !== current) return;
      const type = response.headers.get('content-type') ?? '';
      if (response.status !== 200 || !type.startsWith('text/event-stream') || !response.body) {
        refused();
        return;
      }
      heard();
      // A listener's failure is reported as an uncaught error; the stream reads on.
      const feed = eventParser((name, data) => events.dispatchEvent(new MessageEvent(name, { data })));
      const reader = response.body.pipeThrough(new TextDecoderStream()).getReader();
      for (;;) {
        const { value, done } = await reader.read();
        if (attempt !== current) return;
        if (done) break;
        heard();
        feed(value);
      }
    } catch {
      if (attempt !== current) return;
    }
    broken();
  }

  void connect();
  return {
    events,
    close: () => {
      closed = true;
      stop();
    },
  };
}
