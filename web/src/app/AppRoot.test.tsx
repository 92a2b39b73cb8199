// @vitest-environment jsdom
import { afterEach, describe, expect, it } from 'vitest';
import { act, cleanup, fireEvent, render, screen } from '@testing-library/react';
import { AppRoot } from './AppRoot';
import { ErrorBoundary } from './ErrorBoundary';
import { buildStamp } from './constants';

function openAt(address: string) {
  window.history.replaceState(null, '', address);
  return render(<AppRoot />);
}

afterEach(() => cleanup());

describe('routes', () => {
  it.each([
    ['/index.html', 'no hash'],
    ['/index.html#/', 'the root route'],
    ['/index.html?join=ABCD&host=127.0.0.1#/', 'a join link in the query'],
  ])('%s (%s) shows the app', (address) => {
    openAt(address);
    expect(screen.getByTestId('build-stamp').textContent).toContain(buildStamp);
  });

  it.each([
    ['/index.html#/settings', 'The page "settings" could not be found in this application.'],
    ['/index.html#/rules/deep', 'The page "rules/deep" could not be found in this application.'],
  ])('%s shows the not-found page naming the route', async (address, line) => {
    openAt(address);
    expect(screen.getByText('Page Not Found')).toBeTruthy();
    expect(screen.getByText(line)).toBeTruthy();
    await act(async () => {
      fireEvent.click(screen.getByText('Go Home'));
      await new Promise((resolve) => setTimeout(resolve, 0));
    });
    expect(window.location.hash).toBe('#/');
    expect(screen.getByTestId('build-stamp')).toBeTruthy();
  });
});

describe('ErrorBoundary', () => {
  it('replaces the page with the error screen and the stack trace', () => {
    function Broken(): never {
      throw new Error('board exploded');
    }
    const quiet = console.error;
    console.error = () => {};
    try {
      render(
        <ErrorBoundary>
          <Broken />
        </ErrorBoundary>,
      );
    } finally {
      console.error = quiet;
    }
    expect(screen.getByText('Brennix hit an error')).toBeTruthy();
    expect(screen.getByRole('alert').querySelector('pre')!.textContent).toMatch(/Error: board exploded\n\s+at /);
  });
});
