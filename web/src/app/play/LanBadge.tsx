import { useEffect, useState } from 'react';
import { LAN_HTTP_PORT } from '../../lan/ports';

// The room of a LAN game as the header needs it.
export interface LanRoomInfo {
  code?: string | null;
  addresses?: string[];
  port?: number | null;
}

export function lanBadgeText(lan: LanRoomInfo): { label: string; copy: string } {
  const address = lan.addresses?.[0];
  const port = lan.port ?? LAN_HTTP_PORT;
  const code = lan.code || '—';
  const where = address ? `${address}:${port}` : '(no LAN IP yet)';
  return {
    label: `WiFi · ${code} · ${where}`,
    copy: `Brennix WiFi  code ${code}${address ? `  ${address}:${port}` : ''}`.trim(),
  };
}

export function LanBadge({ lan }: { lan: LanRoomInfo | null | undefined }) {
  const [copied, setCopied] = useState(false);
  useEffect(() => {
    if (!copied) return;
    const timer = setTimeout(() => setCopied(false), 1600);
    return () => clearTimeout(timer);
  }, [copied]);
  if (!lan) return null;
  const { label, copy } = lanBadgeText(lan);
  return (
    <button
      type="button"
      title="Copy join info"
      className="rounded bg-amber-600/80 px-2 py-0.5 text-xs text-white"
      onClick={() => {
        navigator.clipboard?.writeText(copy).then(
          () => setCopied(true),
          () => {},
        );
      }}
    >
      {label}
      {copied && ' · copied'}
    </button>
  );
}
