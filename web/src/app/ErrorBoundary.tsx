import { Component, type ErrorInfo, type ReactNode } from 'react';

interface State {
  failure: unknown;
}

function describe(failure: unknown): string {
  if (failure instanceof Error && failure.stack) return failure.stack;
  return String(failure);
}

// Any failure while a screen is built or drawn replaces the whole page until
// it is reloaded; nothing is retried.
export class ErrorBoundary extends Component<{ children: ReactNode }, State> {
  state: State = { failure: undefined };

  static getDerivedStateFromError(failure: unknown): State {
    return { failure: failure ?? 'Unknown error' };
  }

  componentDidCatch(_failure: unknown, _info: ErrorInfo) {}

  render() {
    if (this.state.failure === undefined) return this.props.children;
    return (
      <div
        role="alert"
        style={{
          minHeight: '100vh',
          background: '#0f172a',
          color: '#fda4af',
          padding: 24,
          fontFamily: 'ui-sans-serif, system-ui, sans-serif',
        }}
      >
        <h1 style={{ color: '#f8fafc', fontSize: 18, margin: 0 }}>Brennix hit an error</h1>
        <pre style={{ marginTop: 12, fontSize: 12, whiteSpace: 'pre-wrap', wordBreak: 'break-word' }}>
          {describe(this.state.failure)}
        </pre>
      </div>
    );
  }
}
