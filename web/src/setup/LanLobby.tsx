// The set-up screen's LAN pieces: the room line and box of the header, and
// the seat list that stands in for the player sliders.
import { Note, Section } from './controls';
import type { SetupLanProps } from './setupLan';
import { addBotSeat, addOpenSeat, removeSeat, seatedSeats, type Seat } from './seats';
import { MAX_PLAYERS, MIN_PLAYERS } from './setupTables';
import { LAN_HTTP_PORT } from '../lan/ports';

export function lanRoomLine(lan: SetupLanProps): string {
  const address = lan.addresses[0];
  return `WiFi · ${lan.code} · ${address ? `${address}:${lan.port ?? LAN_HTTP_PORT}` : 'no LAN IP'}`;
}

export function LanRoomBox({ lan }: { lan: SetupLanProps }) {
  const port = lan.port ?? LAN_HTTP_PORT;
  return (
    <section className="mt-2 w-full max-w-xl rounded-lg border border-amber-500/60 bg-amber-950/30 p-3 text-center" aria-label="WiFi room">
      <p className="text-xs uppercase tracking-wide text-amber-200">
        {lan.roomName || 'WiFi room'} · code{' '}
        <span className="text-2xl font-bold tracking-[0.4em] text-white" data-testid="room-code">
          {lan.code}
        </span>
      </p>
      <p className="text-xs uppercase text-amber-200/80">Join from phone — prefer the first IP (usually 192.168…)</p>
      {lan.addresses.length === 0 ? (
        <p className="text-sm text-amber-300">No LAN IP found. Connect WiFi/Ethernet on this PC.</p>
      ) : (
        <ul className="text-sm">
          {lan.addresses.map((address, i) => (
            <li key={address} className={i === 0 ? 'font-semibold text-emerald-300' : 'text-slate-300'}>
              {address}:{port}
              {i === 0 && ' ← try this'}
            </li>
          ))}
        </ul>
      )}
      <p className="text-xs text-slate-400">
        Phone: WiFi → Test connection with that IP, then Join with code. Same WiFi. Firewall: inbound TCP {port} Private + Public.
      </p>
      {lan.role === 'guest' && <p className="text-sm text-slate-200">Host sets the rules. You play your seat.</p>}
    </section>
  );
}

function seatBadge(seat: Seat): string {
  switch (seat.kind) {
    case 'host':
      return 'Admin';
    case 'bot':
      return '🤖';
    case 'open':
      return 'Open';
    default:
      return '🧑';
  }
}

export function LanSeatsBox({ seats, guest, onChange }: { seats: Seat[]; guest: boolean; onChange(seats: Seat[]): void }) {
  const full = seats.length >= MAX_PLAYERS;
  return (
    <Section title="Seats">
      <ul className="flex flex-col gap-1" aria-label="Seats">
        {seats.map((seat) => (
          <li key={seat.id} className="flex items-center gap-2 text-sm" data-testid="seat-row">
            <span className="w-12 rounded bg-slate-800 px-1 text-center text-xs">{seatBadge(seat)}</span>
            <span className="min-w-0 flex-1 truncate">{seat.name}</span>
            {seat.kind === 'human' && <span className="text-xs text-slate-400">{seat.connected ? 'in' : 'away'}</span>}
            {!guest && seat.kind !== 'host' && (
              <button type="button" className="text-xs text-rose-300 hover:text-rose-200" onClick={() => onChange(removeSeat(seats, seat.id))}>
                Remove
              </button>
            )}
          </li>
        ))}
      </ul>
      {!guest && (
        <div className="mt-2 flex gap-2">
          <button type="button" disabled={full} className="rounded bg-slate-800 px-2 py-1 text-sm disabled:opacity-50" onClick={() => onChange(addOpenSeat(seats))}>
            Add open seat
          </button>
          <button type="button" disabled={full} className="rounded bg-slate-800 px-2 py-1 text-sm disabled:opacity-50" onClick={() => onChange(addBotSeat(seats))}>
            Add bot
          </button>
        </div>
      )}
      <Note>
        {seatedSeats(seats).length} / {MAX_PLAYERS} seated (min {MIN_PLAYERS} to start)
      </Note>
    </Section>
  );
}
