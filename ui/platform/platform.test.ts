import { afterEach, beforeEach, describe, expect, it } from 'vitest';
import { app, dialog, fs, getCurrentWindow, opener, path, process, shell, type DragDropEvent } from './index';

interface Call {
  cmd: string;
  args: Record<string, unknown>;
}

/** A stand-in for the shell's bridge: records calls and answers from a table. */
function installBridge(answer: (call: Call) => unknown) {
  const calls: Call[] = [];
  const events = new Map<string, Set<(payload: unknown) => void>>();
  let nextId = 0;
  window.__VORQ_INTERNALS__ = {
    invoke: async (cmd, payload) => {
      const call = { cmd, args: JSON.parse(payload) as Record<string, unknown> };
      calls.push(call);
      // The real bridge rejects with an Error whose message is the text.
      const value = answer(call);
      if (value instanceof Error) throw value;
      return JSON.stringify(value ?? null);
    },
    channels: new Map(),
    events,
    nextId: () => ++nextId,
  };
  const emit = (event: string, payload: unknown) => events.get(event)?.forEach((deliver) => deliver(payload));
  return { calls, emit };
}

const settle = () => new Promise((resolve) => setTimeout(resolve, 0));

afterEach(() => {
  delete window.__VORQ_INTERNALS__;
});

describe('service wrappers', () => {
  it('call their command with the arguments the shell reads and pass the answer on', async () => {
    const cases: [() => Promise<unknown>, string, Record<string, unknown>, unknown][] = [
      [() => app.getVersion(), 'plugin:app|version', {}, '1.0.3'],
      [() => process.exit(0), 'plugin:process|exit', { code: 0 }, undefined],
      [() => process.relaunch(), 'plugin:process|restart', {}, undefined],
      [() => path.downloadDir(), 'plugin:path|resolve_directory', { directory: 'download', path: null }, '/home/a/Downloads'],
      [() => path.join('/home/a/Downloads', 'setup.deb'), 'plugin:path|join', { paths: ['/home/a/Downloads', 'setup.deb'] }, '/home/a/Downloads/setup.deb'],
      [() => path.dirname('/a/b.json'), 'plugin:path|dirname', { path: '/a/b.json' }, '/a'],
      [() => fs.readTextFile('/a/b.json'), 'plugin:fs|read_text_file', { path: '/a/b.json' }, '{}'],
      [() => fs.writeTextFile('/a/b.json', '{}'), 'plugin:fs|write_text_file', { path: '/a/b.json', contents: '{}' }, undefined],
      [() => opener.openUrl('https://x.test'), 'plugin:opener|open_url', { url: 'https://x.test' }, undefined],
      [() => opener.openPath('/a'), 'plugin:opener|open_path', { path: '/a' }, undefined],
      [() => opener.revealItemInDir('/a/b'), 'plugin:opener|reveal_item_in_dir', { path: '/a/b' }, undefined],
      [() => shell.open('mailto:a@b.test'), 'plugin:shell|open', { path: 'mailto:a@b.test' }, undefined],
      [
        () => dialog.open({ multiple: true, filters: [{ name: 'JSON', extensions: ['json'] }] }),
        'plugin:dialog|open',
        { options: { multiple: true, filters: [{ name: 'JSON', extensions: ['json'] }] } },
        ['/a/1.json', '/a/2.json'],
      ],
      [() => dialog.save({ defaultPath: 'logs.json' }), 'plugin:dialog|save', { options: { defaultPath: 'logs.json' } }, null],
      [() => getCurrentWindow().close(), 'plugin:window|close', {}, undefined],
    ];
    for (const [run, cmd, args, value] of cases) {
      const { calls } = installBridge(() => value);
      await expect(run()).resolves.toEqual(value === null ? null : value);
      expect(calls).toEqual([{ cmd, args }]);
    }
  });

  it('reject with the bare error text of the shell', async () => {
    installBridge(({ cmd }) => new Error(cmd === 'plugin:fs|read_text_file' ? 'forbidden path: /etc/passwd' : `${cmd} not allowed by ACL`));
    await expect(fs.readTextFile('/etc/passwd')).rejects.toBe('forbidden path: /etc/passwd');
    await expect(getCurrentWindow().setFocusable(false)).rejects.toBe('plugin:window|set_focusable not allowed by ACL');
  });
});

describe('close requests', () => {
  let bridge: ReturnType<typeof installBridge>;
  let nextListenerId: number;

  beforeEach(() => {
    nextListenerId = 0;
    bridge = installBridge(({ cmd }) => (cmd === 'plugin:event|listen' ? ++nextListenerId : null));
  });

  const commands = () => bridge.calls.map((call) => call.cmd);

  it('ask to destroy the window after a handler that does not prevent the close', async () => {
    const seen: string[] = [];
    await getCurrentWindow().onCloseRequested((event) => {
      seen.push(event.event);
    });
    bridge.emit('vorq://close-requested', null);
    await settle();
    expect(seen).toEqual(['vorq://close-requested']);
    expect(commands()).toEqual(['plugin:event|listen', 'plugin:window|destroy']);
    expect(bridge.calls[0]?.args).toEqual({ event: 'vorq://close-requested' });
  });

  it('keep the window when the handler prevents the close, also after awaiting', async () => {
    await getCurrentWindow().onCloseRequested(async (event) => {
      await settle();
      event.preventDefault();
    });
    bridge.emit('vorq://close-requested', null);
    await settle();
    await settle();
    expect(commands()).toEqual(['plugin:event|listen']);
  });

  it('stop after unlisten, which tells the shell the listener id', async () => {
    const unlisten = await getCurrentWindow().onCloseRequested((event) => event.preventDefault());
    unlisten();
    bridge.emit('vorq://close-requested', null);
    await settle();
    expect(bridge.calls.at(-1)).toEqual({ cmd: 'plugin:event|unlisten', args: { event: 'vorq://close-requested', eventId: 1 } });
  });
});

describe('drag and drop', () => {
  it('maps the four shell events and removes all of them at once', async () => {
    let nextListenerId = 0;
    const bridge = installBridge(({ cmd }) => (cmd === 'plugin:event|listen' ? ++nextListenerId : null));
    const seen: DragDropEvent[] = [];
    const unlisten = await getCurrentWindow().onDragDropEvent((event) => seen.push(event));
    const payload = { paths: ['/home/a/c.json'], position: { x: 10, y: 20 } };
    bridge.emit('vorq://drag-enter', payload);
    bridge.emit('vorq://drag-over', payload);
    bridge.emit('vorq://drag-leave', null);
    bridge.emit('vorq://drag-drop', payload);
    expect(seen).toEqual([
      { type: 'enter', ...payload },
      { type: 'over', ...payload },
      { type: 'leave' },
      { type: 'drop', ...payload },
    ]);
    unlisten();
    bridge.emit('vorq://drag-drop', payload);
    expect(seen).toHaveLength(4);
    expect(bridge.calls.filter((call) => call.cmd === 'plugin:event|unlisten')).toHaveLength(4);
  });

  it('releases the listeners already made when one cannot be registered', async () => {
    let listens = 0;
    const bridge = installBridge(({ cmd }) => {
      if (cmd !== 'plugin:event|listen') return null;
      return ++listens === 3 ? new Error('plugin:event|listen not allowed by ACL') : listens;
    });
    await expect(getCurrentWindow().onDragDropEvent(() => {})).rejects.toBe('plugin:event|listen not allowed by ACL');
    expect(bridge.calls.filter((call) => call.cmd === 'plugin:event|unlisten')).toHaveLength(2);
  });
});
