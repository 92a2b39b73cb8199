import { buildStamp } from './constants';

// The login screen's frame: the logo and the build stamp around the form.
export function LoginFrame({ children }: { children?: React.ReactNode }) {
  return (
    <main className="min-h-screen flex items-center justify-center p-6">
      <div className="w-full max-w-md rounded-[var(--radius)] border border-border bg-card p-8 shadow-xl">
        <div className="flex flex-col items-center gap-3">
          <img src="./brennix-logo.png" alt="Brennix" className="h-28 w-28" />
          <h1 className="text-3xl font-bold tracking-tight">Brennix</h1>
        </div>
        {children}
        <p className="mt-8 text-center text-xs text-slate-500" data-testid="build-stamp">
          Build {buildStamp}
        </p>
      </div>
    </main>
  );
}
