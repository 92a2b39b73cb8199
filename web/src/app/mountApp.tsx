import { StrictMode, useEffect } from 'react';
import { createRoot, type Root } from 'react-dom/client';
import { AppRoot } from './AppRoot';
import { ErrorBoundary } from './ErrorBoundary';

function EngineFailure({ failure }: { failure: unknown }): never {
  throw failure;
}

// A frame callback runs just before the frame is painted, so a task it queues
// runs after the first screen is on the display. A window that paints no
// frame (hidden at start) gets its later parts after a short wait instead.
const UNPAINTED_WAIT_MS = 250;

// Starts the page's later loading once the first screen is painted.
function LoadAfterFirstDraw({ load, onFailure }: { load: () => Promise<unknown>; onFailure(failure: unknown): void }) {
  useEffect(() => {
    let started = false;
    const start = () => {
      if (started) return;
      started = true;
      load().catch(onFailure);
    };
    const frame = requestAnimationFrame(() => setTimeout(start, 0));
    const fallback = setTimeout(start, UNPAINTED_WAIT_MS);
    return () => {
      cancelAnimationFrame(frame);
      clearTimeout(fallback);
    };
  }, [load, onFailure]);
  return null;
}

// Draws the app at once and starts `loadLater` (the rules engine and the
// screens that call it) once that is painted: the first screens need
// neither, and the others wait for them (AppController). A failure to load them replaces the
// page with the error screen, like any drawing failure.
export function mountApp(element: HTMLElement, loadLater: () => Promise<unknown>): Root {
  const root = createRoot(element);
  const showFailure = (failure: unknown) =>
    root.render(
      <ErrorBoundary>
        <EngineFailure failure={failure} />
      </ErrorBoundary>,
    );
  root.render(
    <StrictMode>
      <ErrorBoundary>
        <AppRoot />
      </ErrorBoundary>
      <LoadAfterFirstDraw load={loadLater} onFailure={showFailure} />
    </StrictMode>,
  );
  return root;
}
