import type { Reaction } from '../observableState';
import { deriveScreen, type ControllerState, type Notice } from '../controllerState';

// The notice to hold after a change: a new notice belongs to the screen the
// change leads to; an information notice leaves with its screen.
export function noticeOnScreen(before: Notice | null, next: ControllerState): Notice | null {
  const notice = next.notice;
  if (!notice || notice.tone === 'error') return notice;
  const screen = deriveScreen(next);
  if (notice !== before) return notice.screen === screen ? notice : { ...notice, screen };
  return notice.screen === screen ? notice : null;
}

export function noticeFollowsScreen(set: (change: Pick<ControllerState, 'notice'>) => void): Reaction<ControllerState> {
  return (next, before) => {
    const notice = noticeOnScreen(before.notice, next);
    if (notice !== next.notice) set({ notice });
  };
}
