import type { ReactNode } from 'react';
import { buildStamp } from './constants';

export function BuildStamp() {
  return (
    <p className="text-center text-xs text-slate-500" data-testid="build-stamp">
      Build {buildStamp}
    </p>
  );
}

// The card around the screens before a game: the logo, the title and the build stamp.
export function ScreenFrame({ children, logo = true }: { children?: ReactNode; logo?: boolean }) {
  return (
    <main className="min-h-screen flex items-center justify-center p-6">
      <div className="w-full max-w-md rounded-[var(--radius)] border border-border bg-card p-8 shadow-xl">
        <div className="flex flex-col items-center gap-3">
          {logo && <img src="./brennix-logo.svg" alt="Brennix" className="h-28 w-28" />}
          <h1 className="text-3xl font-bold tracking-tight">Brennix</h1>
          <BuildStamp />
        </div>
        {children}
      </div>
    </main>
  );
}

export const buttonClass =
  'rounded-[var(--radius)] bg-emerald-600 px-4 py-2 font-semibold text-white hover:bg-emerald-500 disabled:opacity-50';
export const quietButtonClass =
  'rounded-[var(--radius)] border border-border px-3 py-1.5 text-sm hover:bg-slate-800 disabled:opacity-50';
export const fieldClass =
  'w-full rounded-[var(--radius)] border border-border bg-slate-900 px-3 py-2 outline-none focus:ring-2 focus:ring-[hsl(217_91%_60%)]';
