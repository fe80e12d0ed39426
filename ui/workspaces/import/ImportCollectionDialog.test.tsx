import { QueryClient, QueryClientProvider } from '@tanstack/react-query';
import { act, fireEvent, screen, waitFor } from '@testing-library/react';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { renderWithKit } from '../../kit/testing/renderWithKit';
import { installFakeBridge } from '../../platform/testing/fakeBridge';
import { ImportCollectionDialog } from './ImportCollectionDialog';

function renderDialog(props: { isOpen?: boolean; onClose?: () => void } = {}) {
  const cache = new QueryClient();
  const view = (isOpen: boolean) => (
    <QueryClientProvider client={cache}>
      <ImportCollectionDialog isOpen={isOpen} workspaceId={7} workspaceName="Team" onClose={props.onClose ?? (() => {})} />
    </QueryClientProvider>
  );
  const result = renderWithKit(view(props.isOpen ?? true));
  return { ...result, setOpen: (isOpen: boolean) => result.rerender(view(isOpen)) };
}

const emitWindowEvent = (name: string, payload: unknown) =>
  act(() => window.__VORQ_INTERNALS__!.events.get(name)?.forEach((deliver: (value: unknown) => void) => deliver(payload)));

const errorBox = () => document.querySelector('.vq-import-error');

afterEach(() => {
  delete window.__VORQ_INTERNALS__;
  vi.unstubAllGlobals();
});

describe('ImportCollectionDialog', () => {
  it('shows the reader’s error for pasted text, keeps Import enabled and repeats it as a toast', async () => {
    renderDialog();
    fireEvent.click(screen.getByText('Paste JSON'));
    fireEvent.change(screen.getByLabelText('Collection JSON'), { target: { value: '{oops' } });
    expect(errorBox()).toBeNull();
    fireEvent.click(screen.getByText('Import', { selector: 'button *' }));
    const message = await waitFor(() => errorBox()!.textContent!);
    expect(message).toMatch(/JSON/);
    await waitFor(() => expect(screen.getAllByText(message)).toHaveLength(2));
    // Switching modes keeps the text; typing clears the error.
    fireEvent.click(screen.getByText('Upload file'));
    fireEvent.click(screen.getByText('Paste JSON'));
    expect(screen.getByLabelText('Collection JSON')).toHaveValue('{oops');
    fireEvent.change(screen.getByLabelText('Collection JSON'), { target: { value: '{}' } });
    expect(errorBox()).toBeNull();
  });

  it('shows the service\'s refusal of the posted document in the box and a toast, keeping the text', async () => {
    const refusal = { status: false, message: 'The collection must be a JSON object.' };
    const fetch = vi.fn(async () => new Response(JSON.stringify(refusal), { status: 422, headers: { 'Content-Type': 'application/json' } }));
    vi.stubGlobal('fetch', fetch);
    const onClose = vi.fn();
    renderDialog({ onClose });
    fireEvent.click(screen.getByText('Paste JSON'));
    fireEvent.change(screen.getByLabelText('Collection JSON'), { target: { value: '[]' } });
    fireEvent.click(screen.getByText('Import', { selector: 'button *' }));
    await waitFor(() => expect(errorBox()).toHaveTextContent(refusal.message));
    await waitFor(() => expect(screen.getAllByText(refusal.message)).toHaveLength(2));
    expect(fetch).toHaveBeenCalledTimes(1);
    expect(screen.getByLabelText('Collection JSON')).toHaveValue('[]');
    expect(onClose).not.toHaveBeenCalled();
  });

  it('refuses a file without .json from the input and keeps the content', async () => {
    renderDialog();
    const input = screen.getByTestId('import-file-input');
    fireEvent.change(input, { target: { files: [new File(['{}'], 'notes.txt')] } });
    expect(await screen.findByText('Please choose a .json file.')).toBeInTheDocument();
    fireEvent.change(input, { target: { files: [new File(['{"info":{}}'], 'c.JSON')] } });
    expect(await screen.findByText('File ready to import')).toBeInTheDocument();
    expect(screen.getByText('c.JSON')).toBeInTheDocument();
  });

  it('keeps Import off for a chosen file of blanks, and shows a chosen file\'s text when switched to pasting', async () => {
    renderDialog();
    const input = screen.getByTestId('import-file-input');
    const importButton = () => screen.getByText('Import', { selector: 'button *' }).closest('button')!;
    fireEvent.change(input, { target: { files: [new File([' \n\t '], 'blank.json')] } });
    await waitFor(() => expect(errorBox()).toHaveTextContent('Paste or upload a JSON collection first.'));
    expect(importButton()).toBeDisabled();
    fireEvent.change(input, { target: { files: [new File(['{"info":{"name":"Grüße 👋"}}'], 'real.json')] } });
    await waitFor(() => expect(errorBox()).toBeNull());
    await waitFor(() => expect(importButton()).toBeEnabled());
    fireEvent.click(screen.getByText('Paste JSON'));
    await waitFor(() => expect(screen.getByLabelText('Collection JSON')).toHaveValue('{"info":{"name":"Grüße 👋"}}'));
  });

  it('on the desktop, a non-JSON drop on the window keeps the loaded file; a .json drop loads it', async () => {
    let listeners = 0;
    const bridge = installFakeBridge(({ cmd, args }) => {
      if (cmd === 'plugin:event|listen') return ++listeners;
      if (cmd === 'plugin:fs|read_text_file') return args.path === '/home/m/dropped.json' ? '[]' : null;
      return null;
    });
    renderDialog();
    await waitFor(() => expect(bridge.calls.filter((call) => call.cmd === 'plugin:event|listen')).toHaveLength(4));

    fireEvent.change(screen.getByTestId('import-file-input'), { target: { files: [new File(['{"a":1}'], 'kept.json')] } });
    await screen.findByText('kept.json');
    emitWindowEvent('vorq://drag-drop', { paths: ['/home/m/photo.png'], position: { x: 1, y: 1 } });
    expect(await screen.findByText('Please drop a .json file.')).toBeInTheDocument();
    expect(screen.getByText('kept.json')).toBeInTheDocument();

    emitWindowEvent('vorq://drag-drop', { paths: ['/home/m/a.txt', '/home/m/dropped.json'], position: { x: 1, y: 1 } });
    expect(await screen.findByText('dropped.json')).toBeInTheDocument();
  });

  it('drops a file read that finishes after the dialog closed', async () => {
    let finishRead: (text: string) => void = () => {};
    let listeners = 0;
    const bridge = installFakeBridge(({ cmd }) => {
      if (cmd === 'plugin:event|listen') return ++listeners;
      if (cmd === 'plugin:fs|read_text_file') return new Promise<string>((resolve) => (finishRead = resolve));
      return null;
    });
    const { setOpen } = renderDialog();
    await waitFor(() => expect(bridge.calls.filter((call) => call.cmd === 'plugin:event|listen')).toHaveLength(4));
    emitWindowEvent('vorq://drag-drop', { paths: ['/home/m/late.json'], position: { x: 1, y: 1 } });
    await waitFor(() => expect(bridge.calls.some((call) => call.cmd === 'plugin:fs|read_text_file')).toBe(true));
    fireEvent.click(screen.getByText('Cancel'));
    setOpen(false);
    await act(async () => finishRead('{"late":true}'));
    setOpen(true);
    expect(screen.getByText('Drop your collection here')).toBeInTheDocument();
    expect(screen.queryByText('late.json')).toBeNull();
  });
});
