import { StrictMode, useEffect } from 'react';
import { createRoot, type Root } from 'react-dom/client';
import { AppRoot } from './AppRoot';
import { ErrorBoundary } from './ErrorBoundary';

function EngineFailure({ failure }: { failure: unknown }): never {
  throw failure;
}

// Starts the page's later loading once the first screen is in the page.
function LoadAfterFirstDraw({ load, onFailure }: { load: () => Promise<unknown>; onFailure(failure: unknown): void }) {
  useEffect(() => {
    load().catch(onFailure);
  }, [load, onFailure]);
  return null;
}

// Draws the app at once and only then starts `loadLater` (the rules engine
// and the screens that call it): the first screens need neither, and the
// others wait for them (AppController). A failure to load them replaces the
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
