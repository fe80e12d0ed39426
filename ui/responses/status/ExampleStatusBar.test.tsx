import { render, screen } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { useState } from 'react';
import { describe, expect, it, vi } from 'vitest';
import { ExampleStatusBar, type ExampleStatusChange } from './ExampleStatusBar';

/** The bar under a host that stores each change, as the send controller does. */
function renderBar(status: number, statusText: string) {
  const changes: ExampleStatusChange[] = [];
  function Host() {
    const [value, setValue] = useState({ status, statusText });
    return (
      <>
        <ExampleStatusBar
          status={value.status}
          statusText={value.statusText}
          onChange={(change) => {
            changes.push(change);
            setValue({ status: change.status, statusText: change.statusText });
          }}
        />
        <button type="button">elsewhere</button>
      </>
    );
  }
  render(<Host />);
  return {
    changes,
    code: screen.getByRole('textbox', { name: 'HTTP status code' }) as HTMLInputElement,
    message: screen.getByRole('textbox', { name: 'HTTP status message' }) as HTMLInputElement,
  };
}

describe('ExampleStatusBar code field', () => {
  it.each([
    ['7 restores the code', 200, 'OK', '7', [], '200'],
    ['600 restores the code', 200, 'OK', '600', [], '200'],
    ['404 after a standard phrase takes the new phrase', 200, 'OK', '404', [{ status: 404, statusText: 'Not Found', ok: false }], '404'],
    ['404 keeps the member\u2019s own text', 200, 'All good', '404', [{ status: 404, statusText: 'All good', ok: false }], '404'],
    ['418, without a standard phrase, keeps "OK"', 200, 'OK', '418', [{ status: 418, statusText: 'OK', ok: false }], '418'],
    ['201 from a blank text takes "Created"', 500, '', '201', [{ status: 201, statusText: 'Created', ok: true }], '201'],
    ['the same code again reports nothing', 200, 'OK', '200', [], '200'],
  ])('committing %s', async (_name, status, statusText, typed, expected, shown) => {
    const user = userEvent.setup();
    const { changes, code } = renderBar(status, statusText);
    await user.clear(code);
    await user.type(code, `${typed}{Enter}`);
    expect(changes).toEqual(expected);
    expect(code.value).toBe(shown);
    expect(code).not.toHaveFocus();
  });

  it('commits nothing when tabbed through or left with Escape', async () => {
    const user = userEvent.setup();
    const { changes, code } = renderBar(200, 'OK');
    await user.click(code);
    await user.tab();
    await user.click(code);
    await user.clear(code);
    await user.type(code, '404{Escape}');
    expect(code.value).toBe('200');
    expect(code).not.toHaveFocus();
    await user.click(screen.getByRole('button', { name: 'elsewhere' }));
    expect(changes).toEqual([]);
  });

  it('keeps only up to three digits', async () => {
    const user = userEvent.setup();
    const { code } = renderBar(0, '');
    expect(code.value).toBe('');
    await user.type(code, '4a0b41');
    expect(code.value).toBe('404');
    expect(code.dataset.kind).toBe('client');
  });
});

describe('ExampleStatusBar presets', () => {
  it('reports the preset with its phrase and marks it pressed', async () => {
    const user = userEvent.setup();
    const { changes, code } = renderBar(200, 'Custom');
    expect(screen.getByRole('button', { name: 'Set status 200 OK' })).toHaveAttribute('aria-pressed', 'true');
    await user.click(screen.getByRole('button', { name: 'Set status 201 Created' }));
    await user.click(screen.getByRole('button', { name: 'Set status 500 Internal Server Error' }));
    expect(changes).toEqual([
      { status: 201, statusText: 'Created', ok: true },
      { status: 500, statusText: 'Internal Server Error', ok: false },
    ]);
    expect(code.value).toBe('500');
    expect(screen.getByRole('button', { name: 'Set status 500 Internal Server Error' })).toHaveAttribute('aria-pressed', 'true');
    expect(screen.getByRole('button', { name: 'Set status 201 Created' })).toHaveAttribute('aria-pressed', 'false');
  });

  it('offers the presets in their groups', () => {
    renderBar(200, 'OK');
    const group = screen.getByRole('group', { name: 'Common HTTP status presets' });
    expect([...group.querySelectorAll('button')].map((button) => button.textContent)).toEqual(
      ['200', '201', '204', '400', '401', '403', '404', '422', '500', '502', '503'],
    );
  });
});

describe('ExampleStatusBar message field', () => {
  it('hides the standard phrase behind the placeholder', () => {
    const { message } = renderBar(404, 'Not Found');
    expect(message.value).toBe('');
    expect(message.placeholder).toBe('Not Found');
  });

  it('shows a custom text and "Status message" when the code has no phrase', () => {
    const { message } = renderBar(418, 'Teapot');
    expect(message.value).toBe('Teapot');
    expect(message.placeholder).toBe('Status message');
  });

  it('keeps the typed text visible while focused, even when it is the standard phrase', async () => {
    const user = userEvent.setup();
    const { changes, message } = renderBar(404, '');
    await user.type(message, 'Not Found');
    expect(message.value).toBe('Not Found');
    expect(changes.at(-1)).toEqual({ status: 404, statusText: 'Not Found', ok: false });
    expect(changes).toHaveLength(9);
    await user.tab();
    expect(message.value).toBe('');
  });

  it('reports nothing when tabbed through', async () => {
    const onChange = vi.fn();
    const user = userEvent.setup();
    render(<ExampleStatusBar status={200} statusText="Fine" onChange={onChange} />);
    await user.click(screen.getByRole('textbox', { name: 'HTTP status message' }));
    await user.tab();
    expect(onChange).not.toHaveBeenCalled();
  });
});
