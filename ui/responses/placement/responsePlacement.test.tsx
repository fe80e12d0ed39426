import { screen } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { beforeEach, describe, expect, it, vi } from 'vitest';
import { renderWithKit } from '../../kit/testing/renderWithKit';
import { readResponsePlacement, responseLayoutChangeEvent, responsePanelConfig } from './responsePlacement';
import { ResponsePlacementToggle } from './ResponsePlacementToggle';

beforeEach(() => localStorage.clear());

describe('readResponsePlacement', () => {
  it.each([
    ['nothing stored', null, null, 'bottom'],
    ['"right"', 'right', null, 'right'],
    ['"left" counts as the side', 'left', null, 'right'],
    ['"top" counts as below', 'top', 'split', 'bottom'],
    ['"split" under the current key', 'split', null, 'right'],
    ['an unknown value falls through to the older key', 'diagonal', 'split', 'right'],
    ['only the older key holding "split"', null, 'split', 'right'],
    ['only the older key holding "stacked"', null, 'stacked', 'bottom'],
    ['only the older key holding anything else', null, 'grid', 'bottom'],
  ])('%s', (_name, current, legacy, expected) => {
    if (current !== null) localStorage.setItem('vorq-response-placement', current);
    if (legacy !== null) localStorage.setItem('vorq-workspace-layout', legacy);
    expect(readResponsePlacement()).toBe(expected);
  });

  it('reads "bottom" when storage cannot be read', () => {
    vi.spyOn(Storage.prototype, 'getItem').mockImplementation(() => {
      throw new Error('denied');
    });
    expect(readResponsePlacement()).toBe('bottom');
    vi.restoreAllMocks();
  });

  it('gives each placement its own size rules', () => {
    expect(responsePanelConfig('bottom')).toMatchObject({ direction: 'vertical', defaultSize: 320, storageKey: 'vorq-response-height' });
    expect(responsePanelConfig('left')).toMatchObject({ direction: 'horizontal', minSize: 380, maxSize: 900, storageKey: 'vorq-response-width' });
  });
});

describe('ResponsePlacementToggle', () => {
  it('stores the side placement, announces it and relabels itself', async () => {
    const events: unknown[] = [];
    const listener = (event: Event) => events.push((event as CustomEvent).detail);
    window.addEventListener(responseLayoutChangeEvent, listener);
    renderWithKit(<ResponsePlacementToggle />);
    await userEvent.setup().click(screen.getByRole('button', { name: 'Response below — switch to side' }));
    window.removeEventListener(responseLayoutChangeEvent, listener);
    expect(localStorage.getItem('vorq-response-placement')).toBe('right');
    expect(events).toEqual([{ placement: 'right' }]);
    expect(screen.getByRole('button', { name: 'Response on the side — switch to below' })).toBeInTheDocument();
  });

  it('only reports to onChange when given one, and follows its placement input', async () => {
    const onChange = vi.fn();
    const { rerender } = renderWithKit(<ResponsePlacementToggle placement="right" onChange={onChange} />);
    await userEvent.setup().click(screen.getByRole('button', { name: 'Response on the side — switch to below' }));
    expect(onChange).toHaveBeenCalledWith('bottom');
    expect(localStorage.getItem('vorq-response-placement')).toBeNull();
    rerender(<ResponsePlacementToggle placement="bottom" onChange={onChange} />);
    expect(screen.getByRole('button', { name: 'Response below — switch to side' })).toBeInTheDocument();
  });

  it('follows placement changes announced elsewhere on the page', async () => {
    renderWithKit(<ResponsePlacementToggle />);
    window.dispatchEvent(new CustomEvent(responseLayoutChangeEvent, { detail: { placement: 'right' } }));
    expect(await screen.findByRole('button', { name: 'Response on the side — switch to below' })).toBeInTheDocument();
  });
});
