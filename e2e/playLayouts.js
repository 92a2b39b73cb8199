// The play screen's layouts, as the header's layout choices set them.
import { painted } from './harness.js';

export const LAYOUTS = [
  ...['pba', 'bpa', 'apb', 'pab'].flatMap((columnOrder) =>
    ['narrow', 'normal', 'wide'].map((sideWidth) => ({ arrangement: 'columns', columnOrder, sideWidth })),
  ),
  { arrangement: 'boardTop', panelOrder: 'pa' },
  { arrangement: 'boardTop', panelOrder: 'ap' },
];

export const layoutName = (layout) => Object.values(layout).join('-');

// Picks the layout in the header, as a person would, and waits for the redraw.
export async function chooseLayout(browser, layout) {
  const pick = async (title, value) => {
    const select = await browser.$(`select[title="${title}"]`);
    if ((await select.getValue()) !== value) await select.selectByAttribute('value', value);
  };
  await pick('Landscape arrangement', layout.arrangement);
  if (layout.columnOrder) await pick('Column order', layout.columnOrder);
  if (layout.sideWidth) await pick('Side panel width', layout.sideWidth);
  if (layout.panelOrder) await pick('Panels under board', layout.panelOrder);
  await painted(browser);
}
