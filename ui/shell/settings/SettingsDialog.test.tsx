import { act, fireEvent, screen } from '@testing-library/react';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { ThemeProvider } from '../../kit';
import { renderWithKit } from '../../kit/testing/renderWithKit';
import { SettingsDialog } from './SettingsDialog';

afterEach(() => {
  vi.useRealTimers();
});

function renderDialog(onClose: () => void, onStartOnboarding?: () => void) {
  renderWithKit(
    <ThemeProvider>
      <SettingsDialog isOpen onClose={onClose} onStartOnboarding={onStartOnboarding} />
    </ThemeProvider>,
  );
}

describe('SettingsDialog', () => {
  it('"Start onboarding" closes the dialog first and starts the tour 160 ms later', () => {
    vi.useFakeTimers();
    const order: string[] = [];
    renderDialog(() => order.push('close'), () => order.push('tour'));
    fireEvent.click(screen.getByRole('tab', { name: 'Help' }));
    fireEvent.click(screen.getByRole('button', { name: 'Start onboarding' }));
    expect(order).toEqual(['close']);
    act(() => vi.advanceTimersByTime(159));
    expect(order).toEqual(['close']);
    act(() => vi.advanceTimersByTime(1));
    expect(order).toEqual(['close', 'tour']);
  });

  it('without a tour only closes', () => {
    const onClose = vi.fn();
    renderDialog(onClose);
    fireEvent.click(screen.getByRole('tab', { name: 'Help' }));
    fireEvent.click(screen.getByRole('button', { name: 'Start onboarding' }));
    expect(onClose).toHaveBeenCalledTimes(1);
  });
});
