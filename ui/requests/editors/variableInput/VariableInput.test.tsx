import { act, fireEvent, screen } from '@testing-library/react';
import { useState } from 'react';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { renderWithKit } from '../../../kit/testing/renderWithKit';
import { EnvironmentVariablesProvider } from '../../environments/EnvironmentVariablesContext';
import { dropInputHistory } from '../../inputHistory/inputHistory';
import { VariableInput } from './VariableInput';

const variables = [
  { id: 1, name: 'host', value: 'example.test' },
  { id: 2, name: '<img/src=x/onerror=alert(1)>', value: '<img src=x onerror=alert(2)>' },
];

function Field({ initial = '', historyKey }: { initial?: string; historyKey?: string }) {
  const [value, setValue] = useState(initial);
  return (
    <>
      <VariableInput aria-label="field" value={value} onChange={setValue} historyKey={historyKey} />
      <output data-testid="value">{value}</output>
    </>
  );
}

function renderField(props: { initial?: string; historyKey?: string } = {}) {
  return renderWithKit(
    <EnvironmentVariablesProvider environments={variables} projectId={7}>
      <Field {...props} />
    </EnvironmentVariablesProvider>,
  );
}

/** Types as the browser would: the new text with the caret after it, one change at a time. */
function typeAt(input: HTMLInputElement, text: string) {
  for (const char of text) {
    const at = input.selectionStart ?? input.value.length;
    const next = input.value.slice(0, at) + char + input.value.slice(at);
    fireEvent.change(input, { target: { value: next, selectionStart: at + 1, selectionEnd: at + 1 } });
    input.setSelectionRange(at + 1, at + 1);
  }
}

afterEach(() => {
  vi.useRealTimers();
  dropInputHistory('');
});

describe('VariableInput', () => {
  it('closes "{{" with "}}", keeps the caret between them and suggests variables', () => {
    renderField();
    const input = screen.getByRole('textbox', { name: 'field' }) as HTMLInputElement;
    input.focus();
    typeAt(input, '{{');
    expect(screen.getByTestId('value').textContent).toBe('{{}}');
    expect(input.selectionStart).toBe(2);
    expect(screen.getByRole('listbox', { name: 'Variables' })).toBeInTheDocument();
    typeAt(input, 'ho');
    fireEvent.keyDown(input, { key: 'Enter', code: 'Enter' });
    expect(screen.getByTestId('value').textContent).toBe('{{host}}');
  });

  it('keeps keys typed before the frame that puts the caret after a chosen variable', () => {
    const frames: FrameRequestCallback[] = [];
    vi.spyOn(window, 'requestAnimationFrame').mockImplementation((callback) => frames.push(callback));
    renderField();
    const input = screen.getByRole('textbox', { name: 'field' }) as HTMLInputElement;
    input.focus();
    typeAt(input, '{{ho');
    fireEvent.keyDown(input, { key: 'Enter', code: 'Enter' });
    input.setSelectionRange(input.value.length, input.value.length);
    typeAt(input, '/');
    act(() => frames.splice(0).forEach((frame) => frame(performance.now())));
    typeAt(input, 'x');
    expect(screen.getByTestId('value').textContent).toBe('{{host}}/x');
    vi.restoreAllMocks();
  });

  it('shows names and values from outside as text, never as markup', () => {
    renderField({ initial: 'a {{<img/src=x/onerror=alert(1)>}} b' });
    const reference = document.querySelector('[data-env-name]')!;
    expect(reference.textContent).toBe('{{<img/src=x/onerror=alert(1)>}}');
    expect(reference.className).toBe('vq-env-ref-ok');
    const input = screen.getByRole('textbox', { name: 'field' }) as HTMLInputElement;
    input.focus();
    input.setSelectionRange(input.value.length, input.value.length);
    typeAt(input, ' {{');
    expect(screen.getAllByRole('option').map((option) => option.textContent)).toContain('<img/src=x/onerror=alert(1)><img src=x onerror=alert(2)>');
    expect(document.querySelector('img')).toBeNull();
  });

  it.each([
    ['three quick keys undo in one step', [0, 100, 100], ['']],
    ['keys 500 ms apart undo one by one', [0, 600, 600], ['ab', 'a', '']],
  ])('%s', (name, gaps, undone) => {
    vi.useFakeTimers({ toFake: ['Date'] });
    renderField({ historyKey: `tab:${name}:v0:url` });
    const input = screen.getByRole('textbox', { name: 'field' }) as HTMLInputElement;
    input.focus();
    'abc'.split('').forEach((char, index) => {
      vi.setSystemTime(Date.now() + gaps[index]!);
      typeAt(input, char);
    });
    expect(screen.getByTestId('value').textContent).toBe('abc');
    for (const expected of undone) {
      act(() => {
        fireEvent.keyDown(input, { key: 'z', code: 'KeyZ', ctrlKey: true });
      });
      expect(screen.getByTestId('value').textContent).toBe(expected);
    }
  });

  it('keeps its history across a remount under the same key', () => {
    vi.useFakeTimers({ toFake: ['Date'] });
    const first = renderField({ historyKey: 'tab:t:v0:key' });
    const input = screen.getByRole('textbox', { name: 'field' }) as HTMLInputElement;
    input.focus();
    typeAt(input, 'a');
    vi.setSystemTime(Date.now() + 1000);
    typeAt(input, 'b');
    first.unmount();
    renderWithKit(
      <EnvironmentVariablesProvider environments={variables} projectId={7}>
        <Field initial="ab" historyKey="tab:t:v0:key" />
      </EnvironmentVariablesProvider>,
    );
    const again = screen.getByRole('textbox', { name: 'field' });
    fireEvent.keyDown(again, { key: 'z', code: 'KeyZ', ctrlKey: true });
    expect(screen.getByTestId('value').textContent).toBe('a');
  });

  it('masks a password without colouring it', () => {
    renderWithKit(<VariableInput type="password" aria-label="secret" value="{{host}}" onChange={() => {}} />);
    expect(document.querySelector('[data-env-name]')).toBeNull();
    expect(screen.getByLabelText('secret')).toHaveAttribute('type', 'password');
  });
});
