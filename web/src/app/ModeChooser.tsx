import type { UserRecord } from '../db/DbClient';
import { ScreenFrame, buttonClass, quietButtonClass } from './ScreenFrame';

export interface ModeChooserProps {
  user: UserRecord;
  onLogout(): void;
  onThisDevice(): void;
  onWifi(): void;
}

export function ModeChooser({ user, onLogout, onThisDevice, onWifi }: ModeChooserProps) {
  return (
    <ScreenFrame logo={false}>
      <p className="mt-4 text-center">Logged in as {user.name}</p>
      <div className="mt-6 flex flex-col gap-3">
        <button type="button" className={buttonClass} onClick={onThisDevice}>
          This device
        </button>
        <button type="button" className={buttonClass} onClick={onWifi}>
          WiFi
        </button>
      </div>
      <p className="mt-4 text-sm text-slate-400">
        This device is you + bots on this machine. WiFi is host or join on the local network.
      </p>
      <div className="mt-6 flex justify-center">
        <button type="button" className={quietButtonClass} onClick={onLogout}>
          Log out
        </button>
      </div>
    </ScreenFrame>
  );
}
