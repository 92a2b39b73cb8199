import { StrictMode } from 'react';
import { createRoot } from 'react-dom/client';
import './styles.css';
import { ErrorBoundary } from './app/ErrorBoundary';
import { AppRoot } from './app/AppRoot';
import { loadEngine } from './engine/engine';

// Screens call the rules engine synchronously, so it is loaded first; a
// failure to load it shows on the error screen like any drawing failure.
function EngineFailure({ failure }: { failure: unknown }): never {
  throw failure;
}

const root = createRoot(document.getElementById('root')!);
loadEngine().then(
  () =>
    root.render(
      <StrictMode>
        <ErrorBoundary>
          <AppRoot />
        </ErrorBoundary>
      </StrictMode>,
    ),
  (failure: unknown) =>
    root.render(
      <ErrorBoundary>
        <EngineFailure failure={failure} />
      </ErrorBoundary>,
    ),
);
