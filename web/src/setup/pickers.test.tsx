// @vitest-environment jsdom
import { afterEach, beforeAll, describe, expect, it, vi } from 'vitest';
import { cleanup, fireEvent, render, screen } from '@testing-library/react';
import { loadEngine } from '../engine/engine';
import { DifficultyPicker } from './DifficultyPicker';
import { DoctrinePicker } from './DoctrinePicker';

beforeAll(() => loadEngine());
afterEach(() => cleanup());

const pressed = () =>
  screen
    .queryAllByRole('button', { pressed: true })
    .map((button) => button.getAttribute('aria-label'));
const tableButton = () => screen.queryByRole('button', { name: 'table' });

describe('DoctrinePicker', () => {
  it('while following the table shows the table doctrine, with no way back to it', () => {
    const { container } = render(<DoctrinePicker allowInherit value={null} tableValue={4} />);
    expect(pressed()).toEqual(['4 Exterminate — Wipe others. Conquest over new settling, but cities still fund the war']);
    expect(tableButton()).toBeNull();
    expect(container.textContent).toMatch(/ \(table\)$/);
  });

  it('compact, while following the table, captions itself "table"', () => {
    const { container } = render(<DoctrinePicker compact allowInherit value={null} tableValue={4} />);
    expect(tableButton()).toBeNull();
    expect(container.querySelector('p')?.textContent).toBe('table');
  });

  it('with its own doctrine offers "table", which reports null', () => {
    const onChange = vi.fn();
    render(<DoctrinePicker allowInherit value={2} tableValue={4} onChange={onChange} />);
    expect(pressed()).toEqual(['2 Barrier — Hold and block as Guard, plus take an easy undefended town when they can']);
    expect(tableButton()!.title).toBe('Follow the table setting for all bots');
    fireEvent.click(tableButton()!);
    expect(onChange).toHaveBeenCalledWith(null);
  });

  it('without a value and without the table choice presses nothing and describes Passive', () => {
    const { container } = render(<DoctrinePicker value={null} />);
    expect(pressed()).toEqual([]);
    expect(container.querySelector('p')?.textContent).toBe(
      '0 Passive — Civil first. Park one army on a city for bandits. Never move or fight',
    );
  });

  it('reports the pressed value and, disabled, reports nothing', () => {
    const onChange = vi.fn();
    const { rerender } = render(<DoctrinePicker value={0} onChange={onChange} />);
    fireEvent.click(screen.getByRole('button', { name: /^3 Resources/ }));
    expect(onChange).toHaveBeenLastCalledWith(3);
    // The picker shows its value alone: the press changed nothing by itself.
    expect(pressed()[0]).toMatch(/^0 Passive/);
    rerender(<DoctrinePicker allowInherit value={1} onChange={onChange} disabled />);
    expect(screen.getAllByRole('button').every((b) => (b as HTMLButtonElement).disabled)).toBe(true);
    expect(tableButton()).toBeNull();
  });
});

describe('DifficultyPicker', () => {
  it.each<[unknown, string]>([
    [7, '5 Master — Always takes the best scored decision'],
    [null, '3 Standard — Mix of best and second-best choices'],
    [undefined, '3 Standard — Mix of best and second-best choices'],
    ['hard', '3 Standard — Mix of best and second-best choices'],
    ['2', '2 Casual — Frequent slips; still mostly sensible'],
  ])('with the value %j shows %s', (value, label) => {
    const { container } = render(<DifficultyPicker value={value as string} />);
    expect(pressed()).toEqual([label]);
    expect(container.querySelector('p')?.textContent).toBe(label);
  });

  it('reports the pressed level', () => {
    const onChange = vi.fn();
    render(<DifficultyPicker value={3} onChange={onChange} compact />);
    fireEvent.click(screen.getByRole('button', { name: /^4 Sharp/ }));
    expect(onChange).toHaveBeenCalledWith(4);
  });
});
