// What the redraw benchmarks share: waiting for the person's set-up turn on
// the board, describing the board that is timed, and printing the figures.

export function percentile(sorted, p) {
  const at = Math.min(sorted.length - 1, Math.max(0, Math.ceil((p / 100) * sorted.length) - 1));
  return sorted[at];
}

// Waits until the action panel asks this screen's person for a town spot.
export async function waitForSetUpTurn(browser, timeoutMsg) {
  await browser.waitUntil(
    () =>
      browser.execute(() => {
        const panel = document.querySelector('[data-testid="action-panel"]');
        return !!panel && panel.textContent.includes('select your town spot');
      }),
    { timeout: 60000, timeoutMsg },
  );
}

export function describeBoard(browser) {
  return browser.execute(() => ({
    tiles: document.querySelectorAll('[data-layer="tiles"] [data-hex]').length,
    corners: document.querySelectorAll('[data-layer="corners"] [data-vertex]').length,
    glowing: document.querySelector('[data-layer="corner-glows"]')?.getAttribute('data-glowing')?.split(' ').length ?? 0,
    size: (({ width, height }) => `${Math.round(width)}x${Math.round(height)}`)(document.querySelector('[data-testid="board"]').getBoundingClientRect()),
  }));
}

// `times` sorted ascending, in milliseconds.
export function printTimes(label, times, warmup) {
  const mean = times.reduce((s, t) => s + t, 0) / times.length;
  console.log(`${label}, ${times.length} samples (after ${warmup} warm-up):`);
  console.log(
    `  median ${percentile(times, 50).toFixed(2)} ms   p90 ${percentile(times, 90).toFixed(2)} ms   ` +
      `p99 ${percentile(times, 99).toFixed(2)} ms   ` +
      `min ${times[0].toFixed(2)} ms   max ${times.at(-1).toFixed(2)} ms   mean ${mean.toFixed(2)} ms`,
  );
}
