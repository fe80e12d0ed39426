import { act, fireEvent, screen, within } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { afterEach, describe, expect, it, vi } from 'vitest';
import type { EditorText } from '../../kit';
import { renderWithKit } from '../../kit/testing/renderWithKit';
import type { ResponseDisplayEntry, StoredResponseInfo } from '../types';
import { ResponsePanel, type ResponsePanelProps } from './ResponsePanel';
import { PREVIEW_LIMIT_BYTES } from './previewPart';

// Monaco does not run under jsdom: a text area shows what the editor is given.
vi.mock('../../kit', async (importOriginal) => ({
  ...(await importOriginal<typeof import('../../kit')>()),
  CodeEditor: ({ value, language, options, onChange }: { value: EditorText; language: string; options?: { readOnly?: boolean }; onChange?: (value: string) => void }) => (
    <textarea
      aria-label="code editor"
      data-language={language}
      readOnly={options?.readOnly}
      value={String(value)}
      onChange={(event) => onChange?.(event.target.value)}
    />
  ),
}));

const empty: ResponseDisplayEntry = { response: null, errorMessage: null, failedRequest: null, cancelled: false };

function response(overrides: Partial<StoredResponseInfo> = {}): StoredResponseInfo {
  return {
    status: 200,
    statusText: 'OK',
    ok: true,
    timeMs: 143.4,
    sizeBytes: 1536,
    headers: { 'content-type': 'text/plain' },
    body: '{"a":1,"b":[true]}',
    contentType: 'text/plain',
    ...overrides,
  };
}

function renderPanel(props: Partial<ResponsePanelProps> = {}) {
  const all: ResponsePanelProps = {
    entry: empty,
    tabRequest: { method: 'GET', url: 'http://127.0.0.1:1/tab' },
    isSending: false,
    theme: 'dark',
    ...props,
  };
  const view = renderWithKit(<ResponsePanel {...all} />);
  return { ...view, rerenderPanel: (next: Partial<ResponsePanelProps>) => view.rerender(<ResponsePanel {...all} {...next} />) };
}

const editor = () => screen.getByRole('textbox', { name: 'code editor' }) as HTMLTextAreaElement;
const viewTabs = () => screen.queryAllByRole('tab').map((tab) => tab.textContent);

afterEach(() => {
  vi.useRealTimers();
});

describe('ResponsePanel states without a response', () => {
  it('idle: the label and the send prompt only', () => {
    renderPanel();
    expect(screen.getByText('Response')).toBeInTheDocument();
    expect(screen.getByText('Send')).toHaveClass('vq-response-prompt-send');
    expect(screen.getByText('↗')).toBeInTheDocument();
    expect(viewTabs()).toEqual([]);
    expect(document.querySelector('.vq-response-meta')).toBeNull();
  });

  it('cancelled: the chip and the overlay, no label', () => {
    renderPanel({ entry: { ...empty, cancelled: true } });
    expect(screen.getByText('Cancelled')).toBeInTheDocument();
    expect(screen.getByText('Request cancelled')).toBeInTheDocument();
    expect(screen.getByText('The request was stopped before a response was received.')).toBeInTheDocument();
    expect(screen.queryByText('Response')).toBeNull();
  });

  it.each([
    ['the recorded request', { method: 'POST', url: 'http://127.0.0.1:9/failed' }, 'POST', 'http://127.0.0.1:9/failed'],
    ['the tab\u2019s method and URL when none was recorded', null, 'GET', 'http://127.0.0.1:1/tab'],
  ])('an error shows the chip and the card with %s', (_name, failedRequest, method, url) => {
    renderPanel({ entry: { ...empty, errorMessage: 'Failed to decode Base64 body', failedRequest } });
    expect(document.querySelector('.vq-response-state-chip')).toHaveTextContent(/^Error$/);
    expect(screen.getByText('Request failed before response')).toBeInTheDocument();
    expect(screen.getByText('Failed to decode Base64 body')).toBeInTheDocument();
    expect(screen.getByText(method)).toHaveClass(`vq-method-${method}`);
    expect(screen.getByTitle(url)).toBeInTheDocument();
    expect(screen.queryByText('Click')).toBeNull();
  });

  it('loading an example shows "Loading" without a time', () => {
    renderPanel({ isLoadingExample: true, isExample: true });
    expect(screen.getByRole('status')).toHaveTextContent(/^Loading$/);
  });
});

describe('ResponsePanel while sending', () => {
  it('counts the elapsed time every 100 ms and resets it when the response arrives', () => {
    vi.useFakeTimers({ toFake: ['setInterval', 'clearInterval', 'performance'] });
    const { rerenderPanel } = renderPanel({ isSending: true });
    expect(screen.getByRole('status')).toHaveTextContent('Loading 0.0s');
    act(() => vi.advanceTimersByTime(2340));
    expect(screen.getByRole('status')).toHaveTextContent('Loading 2.3s');

    rerenderPanel({ isSending: true, entry: { ...empty, response: response() } });
    expect(screen.queryByRole('status')).toBeNull();

    rerenderPanel({ isSending: true, entry: empty });
    expect(screen.getByRole('status')).toHaveTextContent('Loading 0.0s');
    rerenderPanel({ isSending: false, entry: empty });
    expect(screen.queryByRole('status')).toBeNull();
    expect(vi.getTimerCount()).toBe(0);
  });
});

describe('ResponsePanel with a response', () => {
  it('shows the views, the meta and a JSON body pretty-printed whatever its content type', async () => {
    const user = userEvent.setup();
    renderPanel({ entry: { ...empty, response: response() }, modelView: <p>models</p> });
    expect(viewTabs()).toEqual(['Response', 'Preview', 'Headers (1)', 'Raw', 'Model']);
    expect(screen.getByRole('tab', { name: 'Response' })).toHaveAttribute('aria-selected', 'true');
    const meta = document.querySelector('.vq-response-meta')!;
    expect(meta).toHaveTextContent('200OK143 ms1.50 KB');
    expect(editor().value).toBe('{\n  "a": 1,\n  "b": [\n    true\n  ]\n}');
    expect(editor().dataset.language).toBe('json');
    expect(editor().readOnly).toBe(true);

    await user.click(screen.getByRole('tab', { name: 'Raw' }));
    expect(editor().value).toBe('{"a":1,"b":[true]}');
    expect(editor().dataset.language).toBe('plaintext');
  });

  it.each([
    ['a body that does not parse strictly', '{"a":1,}', '{"a":1,}'],
    ['an empty body', '', 'Empty response body.'],
    ['HTML', '<p>x</p>', '<p>x</p>'],
  ])('shows %s unchanged as plain text', (_name, body, shown) => {
    renderPanel({ entry: { ...empty, response: response({ body, contentType: 'application/json' }) } });
    expect(editor().value).toBe(shown);
    expect(editor().dataset.language).toBe('plaintext');
  });

  it('lists the headers in their order, with the count in the button', async () => {
    const user = userEvent.setup();
    const headers = Object.fromEntries(Array.from({ length: 12 }, (_, index) => [`x-h${index}`, `value ${index}`]));
    renderPanel({ entry: { ...empty, response: response({ headers }) } });
    await user.click(screen.getByRole('tab', { name: 'Headers (12)' }));
    const rows = screen.getAllByRole('row');
    expect(rows.map((row) => within(row).getByRole('rowheader').textContent)).toEqual(Object.keys(headers));
    expect(within(rows[3]!).getByRole('cell')).toHaveTextContent('value 3');
  });

  it('previews the body in a frame that may only run scripts, under the preview policy', async () => {
    const user = userEvent.setup();
    renderPanel({ entry: { ...empty, response: response({ body: '<h1>Hi</h1>' }) }, theme: 'light' });
    await user.click(screen.getByRole('tab', { name: 'Preview' }));
    expect(screen.getByText('Live Preview')).toBeInTheDocument();
    const frame = screen.getByTitle('Response Preview') as HTMLIFrameElement;
    expect(frame.getAttribute('sandbox')).toBe('allow-scripts');
    const source = frame.getAttribute('srcdoc')!;
    expect(source.startsWith('<!DOCTYPE html><html><head><meta http-equiv="Content-Security-Policy"')).toBe(true);
    expect(source).toContain('color-scheme:light');
    expect(source.endsWith('<body><h1>Hi</h1></body></html>')).toBe(true);
  });

  it('previews a large body by its first part and says so; a body within the limit whole, without a note', async () => {
    const user = userEvent.setup();
    const large = `<p>${'x'.repeat(PREVIEW_LIMIT_BYTES * 3)}</p><p id="tail">tail</p>`;
    const { rerenderPanel } = renderPanel({ entry: { ...empty, response: response({ body: large }) } });
    await user.click(screen.getByRole('tab', { name: 'Preview' }));
    expect(screen.getByText(/^Preview shows the first 128\.00 KB of 384\.\d\d KB$/)).toBeInTheDocument();
    const source = screen.getByTitle('Response Preview').getAttribute('srcdoc')!;
    expect(source).not.toContain('tail');
    expect(source.length).toBeLessThan(PREVIEW_LIMIT_BYTES + 2048);

    rerenderPanel({ entry: { ...empty, response: response({ body: '<p id="tail">tail</p>' }) } });
    expect(screen.queryByText(/Preview shows the first/)).toBeNull();
    expect(screen.getByTitle('Response Preview').getAttribute('srcdoc')).toContain('<p id="tail">tail</p>');
  });

  it('keeps the chosen view across a new response, and the empty body previews as an empty document', async () => {
    const user = userEvent.setup();
    const { rerenderPanel } = renderPanel({ entry: { ...empty, response: response() } });
    await user.click(screen.getByRole('tab', { name: 'Preview' }));
    rerenderPanel({ entry: { ...empty, response: response({ body: '' }) } });
    expect(screen.getByRole('tab', { name: 'Preview' })).toHaveAttribute('aria-selected', 'true');
    expect(screen.getByTitle('Response Preview').getAttribute('srcdoc')).toBe('');
  });

  it('on the side: "Example" and a compact meta without the phrase', async () => {
    const user = userEvent.setup();
    const onSaveAsExample = vi.fn();
    renderPanel({ entry: { ...empty, response: response() }, placement: 'right', canSaveAsExample: true, onSaveAsExample });
    expect(document.querySelector('.vq-response-meta')).toHaveClass('vq-response-meta--compact');
    expect(document.querySelector('.vq-http-status__phrase')).toBeNull();
    await user.click(screen.getByRole('button', { name: 'Example' }));
    expect(onSaveAsExample).toHaveBeenCalledTimes(1);
  });

  it('offers "Save as Example" only with a response, the permission and a callback', () => {
    const { rerenderPanel } = renderPanel({ entry: { ...empty, response: response() }, canSaveAsExample: true, onSaveAsExample: () => {} });
    expect(screen.getByRole('button', { name: 'Save as Example' })).toBeEnabled();
    rerenderPanel({ entry: { ...empty, response: response() }, canSaveAsExample: false, onSaveAsExample: () => {} });
    expect(screen.queryByRole('button', { name: 'Save as Example' })).toBeNull();
    rerenderPanel({ entry: empty, canSaveAsExample: true, onSaveAsExample: () => {} });
    expect(screen.queryByRole('button', { name: 'Save as Example' })).toBeNull();
  });
});

describe('ResponsePanel model view', () => {
  it('reports whether the Model view is active, from the first show on', async () => {
    const user = userEvent.setup();
    const onModelTabActiveChange = vi.fn();
    renderPanel({ entry: { ...empty, response: response() }, modelView: <p>models here</p>, onModelTabActiveChange });
    expect(onModelTabActiveChange.mock.calls).toEqual([[false]]);
    await user.click(screen.getByRole('tab', { name: 'Model' }));
    expect(screen.getByText('models here')).toBeInTheDocument();
    await user.click(screen.getByRole('tab', { name: 'Raw' }));
    expect(onModelTabActiveChange.mock.calls).toEqual([[false], [true], [false]]);
  });

  it('still shows the Model view once the response is gone', async () => {
    const user = userEvent.setup();
    const { rerenderPanel } = renderPanel({ entry: { ...empty, response: response() }, modelView: <p>models here</p> });
    await user.click(screen.getByRole('tab', { name: 'Model' }));
    rerenderPanel({ entry: empty, modelView: <p>models here</p> });
    expect(viewTabs()).toEqual([]);
    expect(screen.getByText('models here')).toBeInTheDocument();
    expect(screen.queryByText('Click')).toBeNull();
  });

  it('offers no Model view without its content', () => {
    renderPanel({ entry: { ...empty, response: response() } });
    expect(viewTabs()).toEqual(['Response', 'Preview', 'Headers (1)', 'Raw']);
  });
});

describe('ResponsePanel on an example tab', () => {
  it('replaces the meta with the status bar and reports body and status edits', async () => {
    const user = userEvent.setup();
    const onExampleResponseChange = vi.fn();
    renderPanel({
      entry: { ...empty, response: response({ body: '{"a":1}', contentType: 'application/json; charset=utf-8' }) },
      isExample: true,
      onExampleResponseChange,
      exampleContentKey: 'example:7',
    });
    expect(document.querySelector('.vq-response-meta')).toBeNull();
    expect(editor().value).toBe('{"a":1}');
    expect(editor().dataset.language).toBe('json');
    expect(editor().readOnly).toBe(false);

    fireEvent.change(editor(), { target: { value: '{"a":2}' } });
    await user.click(screen.getByRole('button', { name: 'Set status 404 Not Found' }));
    await user.click(screen.getByRole('tab', { name: 'Raw' }));
    fireEvent.change(editor(), { target: { value: '' } });
    expect(onExampleResponseChange.mock.calls).toEqual([
      [{ body: '{"a":2}' }],
      [{ status: 404, statusText: 'Not Found', ok: false }],
      [{ body: '' }],
    ]);
  });

  it('without a change callback the example is shown read-only with its meta', () => {
    renderPanel({ entry: { ...empty, response: response() }, isExample: true });
    expect(document.querySelector('.vq-response-meta')).not.toBeNull();
    expect(screen.queryByRole('group', { name: 'Common HTTP status presets' })).toBeNull();
    expect(editor().readOnly).toBe(true);
  });
});
