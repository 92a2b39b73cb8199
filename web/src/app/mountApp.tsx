import { StrictMode } from 'react';
import { createRoot, type Root } from 'react-dom/client';
import { AppRoot } from './AppRoot';
import { ErrorBoundary } from './ErrorBoundary';

function EngineFailure({ failure }: { failure: unknown }): never {
  throw failure;
}

// Draws the app at once, while the rules engine may still be loading: the
// first screens need no engine and the others wait for it (AppController).
// A failure to load it replaces the page with the error screen, like any
// drawing failure.
export function mountApp(element: HTMLElement, engineLoading: Promise<unknown>): Root {
  const root = createRoot(element);
  root.render(
    <StrictMode>
      <ErrorBoundary>
        <AppRoot />
      </ErrorBoundary>
    </StrictMode>,
  );
  engineLoading.catch((failure: unknown) =>
    root.render(
      <ErrorBoundary>
        <EngineFailure failure={failure} />
      </ErrorBoundary>,
    ),
  );
  return root;
}
