import { fireEvent, screen } from '@testing-library/react';
import { useState } from 'react';
import { describe, expect, it, vi } from 'vitest';
import { renderWithKit } from '../../kit/testing/renderWithKit';
import { newRequestTab } from '../model/records';
import type { EditorRequest } from '../model/types';
import { RequestUrlBar, type RequestUrlBarProps } from './RequestUrlBar';

function renderBar(overrides: Partial<RequestUrlBarProps> = {}, request: Partial<EditorRequest> = {}) {
  const actions = { onSend: vi.fn(), onCancel: vi.fn(), onSave: vi.fn(), onChange: vi.fn() };
  const props: RequestUrlBarProps = {
    request: { ...newRequestTab(), ...request },
    isSending: false,
    isSaving: false,
    dirty: false,
    isExample: false,
    ...actions,
    ...overrides,
  };
  renderWithKit(<RequestUrlBar {...props} />);
  return actions;
}

const url = () => screen.getByLabelText('URL');
const button = (name: string) => screen.getByRole('button', { name });

describe('RequestUrlBar', () => {
  it.each([
    ['a blank URL: Enter does nothing', {}, { url: '   ' }, 'none'],
    ['a URL: Enter sends', {}, { url: 'h' }, 'send'],
    ['while saving Enter does nothing', { isSaving: true }, { url: 'h' }, 'none'],
    ['an example tab saves on Enter when dirty', { isExample: true, dirty: true }, { url: 'h' }, 'save'],
    ['an example tab ignores Enter when clean', { isExample: true }, { url: 'h' }, 'none'],
  ] as const)('%s', (_case, props, request, outcome) => {
    const actions = renderBar(props, request);
    fireEvent.keyDown(url(), { key: 'Enter', code: 'Enter' });
    expect(actions.onSend).toHaveBeenCalledTimes(outcome === 'send' ? 1 : 0);
    expect(actions.onSave).toHaveBeenCalledTimes(outcome === 'save' ? 1 : 0);
  });

  it.each([
    ['sending with a cancel action', { isSending: true }, 'Cancel', true],
    ['sending without a cancel action', { isSending: true, onCancel: undefined }, 'Cancel', false],
    ['idle', {}, 'Send', true],
    ['idle with a blank URL', { request: { ...newRequestTab(), url: ' ' } }, 'Send', false],
  ] as const)('%s', (_case, props, label, enabled) => {
    const actions = renderBar(props, { url: 'h' });
    const shown = button(label);
    expect(shown.hasAttribute('disabled')).toBe(!enabled);
    fireEvent.click(shown);
    const action = label === 'Cancel' ? actions.onCancel : actions.onSend;
    expect(action).toHaveBeenCalledTimes(enabled ? 1 : 0);
  });

  it('an example tab shows EXAMPLE and no Send or Cancel', () => {
    renderBar({ isExample: true, isSending: true }, { url: 'h' });
    expect(screen.getByText('EXAMPLE')).toBeInTheDocument();
    expect(screen.queryByRole('button', { name: /Send|Cancel/ })).toBeNull();
  });

  it.each([
    ['clean', {}, 'Save', true],
    ['dirty', { dirty: true }, 'Save', false],
    ['saving', { dirty: true, isSaving: true }, 'Saving', true],
  ] as const)('Save on a %s tab', (_case, props, label, disabled) => {
    renderBar(props, { url: 'h' });
    expect(button(label).hasAttribute('disabled')).toBe(disabled);
  });

  it('shows the unsaved badge only when dirty', () => {
    renderBar({ dirty: true });
    expect(screen.getByText('unsaved')).toBeInTheDocument();
  });

  it('typing a URL hands back the URL and rows that keep a disabled row', () => {
    function Host() {
      const [request, setRequest] = useState<EditorRequest>({
        ...newRequestTab(),
        params: [{ id: 'b', key: 'b', value: '2', enabled: false, comment: 'why' }],
      });
      return (
        <>
          <RequestUrlBar
            request={request}
            isSending={false}
            isSaving={false}
            dirty={false}
            isExample={false}
            onChange={(patch) => setRequest((current) => ({ ...current, ...patch }))}
            onSend={() => {}}
            onSave={() => {}}
          />
          <output>{JSON.stringify(request.params.map(({ key, value, enabled, comment }) => [key, value, enabled, comment]))}</output>
        </>
      );
    }
    renderWithKit(<Host />);
    fireEvent.change(url(), { target: { value: 'http://h/?a=1' } });
    expect(JSON.parse(screen.getByRole('status').textContent ?? '')).toEqual([
      ['a', '1', true, ''],
      ['b', '2', false, 'why'],
    ]);
  });

  it('choosing a method patches it', async () => {
    const actions = renderBar({}, { url: 'h' });
    fireEvent.click(screen.getByRole('button', { name: 'HTTP Method' }));
    fireEvent.click(await screen.findByRole('menuitem', { name: 'PATCH' }));
    expect(actions.onChange).toHaveBeenCalledWith({ method: 'PATCH' });
  });
});
