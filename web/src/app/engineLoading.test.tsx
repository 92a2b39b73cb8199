// @vitest-environment jsdom
import { afterEach, describe, expect, it, vi } from 'vitest';
import { act, cleanup, render, screen, waitFor } from '@testing-library/react';
import type { Root } from 'react-dom/client';
import { ann } from './testUsers';
import { AppController } from './AppController';
import { ControllerStore } from './controllerStore';
import { moduleEngine } from './gameEngine';
import { loadLaterParts } from './laterParts';
import { mountApp } from './mountApp';

// The module as it is while its WebAssembly still compiles.
const pending = vi.hoisted(() => {
  let finish!: () => void;
  const loading = new Promise<void>((resolve) => (finish = resolve));
  return { loaded: false, loading, finish };
});
vi.mock('../engine/engine', async (original) => ({
  ...(await original<typeof import('../engine/engine')>()),
  engineLoaded: () => pending.loaded,
  loadEngine: () => pending.loading,
}));

let mounted: Root | undefined;
afterEach(() => {
  act(() => mounted?.unmount());
  mounted = undefined;
  cleanup();
  document.body.replaceChildren();
});

function mountPage(loadLater: () => Promise<unknown>): HTMLElement {
  window.history.replaceState(null, '', '/index.html');
  const element = document.body.appendChild(document.createElement('div'));
  act(() => {
    mounted = mountApp(element, loadLater);
  });
  return element;
}

describe('the page while the engine loads', () => {
  it('shows the login screen first and starts loading the engine once it is painted', async () => {
    const load = vi.fn(() => new Promise(() => {}));
    mountPage(load);
    expect(screen.getByTestId('build-stamp')).toBeTruthy();
    expect(screen.getByRole('tab', { name: 'New player' })).toBeTruthy();
    expect(load).not.toHaveBeenCalled();
    await waitFor(() => expect(load).toHaveBeenCalledTimes(1));
  });

  it('replaces the page with the error screen when the engine fails to load', async () => {
    const failure = new Error('the WebAssembly could not be fetched');
    const element = mountPage(() => Promise.reject(failure));
    expect(await screen.findByText('Brennix hit an error')).toBeTruthy();
    expect(element.querySelector('pre')!.textContent).toMatch(/Error: the WebAssembly could not be fetched\n\s+at /);
  });

  it('draws a screen that needs the engine once it has loaded', async () => {
    const done = async () => ({ ok: true });
    const store = {
      ensureDatabase: done,
      saveMatch: done,
      listOpenMatches: async () => [],
      deleteMatch: done,
      recordFinishedMatch: done,
      loginOrCreateUser: done,
    };
    const controller = new ControllerStore({ engine: moduleEngine, store });
    controller.onLoggedIn(ann, 'pw');
    controller.chooseMode('device');
    const view = render(<AppController controller={controller} />);
    expect(view.container.textContent).toBe('');
    pending.loaded = true;
    pending.finish();
    await act(async () => void (await loadLaterParts()));
    expect(screen.getByRole('button', { name: /New game/ })).toBeTruthy();
  });
});
