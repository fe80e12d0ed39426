import { execFileSync, spawn } from 'node:child_process';
import { mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join, resolve } from 'node:path';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { DesktopApp, sleep } from './harness';

const DRAG_SOURCE = resolve('tests/e2e/desktop/tools/drag_source.py');

type Recorded = { type: string; payload: { paths?: string[]; position?: { x: number; y: number } } | null };

describe('files dropped on the window', () => {
  let app: DesktopApp;
  let dir: string;
  beforeAll(async () => {
    dir = mkdtempSync(join(tmpdir(), 'vorq-e2e-drop-'));
    app = await DesktopApp.launch();
  });
  afterAll(async () => {
    await app?.quit();
    rmSync(dir, { recursive: true, force: true });
  });

  it('reach the page as enter, over and drop events carrying the paths', async () => {
    await app.execute(async () => {
      const bridge = window.__VORQ_INTERNALS__!;
      const recorded: Recorded[] = [];
      (window as unknown as { __drops: Recorded[] }).__drops = recorded;
      for (const type of ['enter', 'over', 'drop', 'leave']) {
        const name = `vorq://drag-${type}`;
        await bridge.invoke('plugin:event|listen', JSON.stringify({ event: name }));
        const handlers = bridge.events.get(name) ?? new Set();
        handlers.add((payload) => recorded.push({ type, payload: payload as Recorded['payload'] }));
        bridge.events.set(name, handlers);
      }
    });

    const file = join(dir, 'collection.json');
    writeFileSync(file, '{"info":{}}');
    await dragFile(file, [600]);
    await app.waitFor(() => (window as unknown as { __drops: Recorded[] }).__drops.some((event) => event.type === 'drop'));
    const recorded = await app.execute(() => (window as unknown as { __drops: Recorded[] }).__drops.splice(0));
    const types = recorded.map((event) => event.type);
    expect(types[0]).toBe('enter');
    expect(types).toContain('over');
    expect(types.at(-1)).toBe('drop');
    expect(types).not.toContain('leave');
    expect(recorded.at(-1)!.payload).toMatchObject({ paths: [file], position: { x: expect.any(Number), y: expect.any(Number) } });
  });

  it('sends a leave, and no drop, when the drag goes back out', async () => {
    await dragFile(join(dir, 'collection.json'), [600, 1420]);
    await app.waitFor(() => (window as unknown as { __drops: Recorded[] }).__drops.some((event) => event.type === 'leave'));
    await sleep(300);
    const types = await app.execute(() => (window as unknown as { __drops: Recorded[] }).__drops.map((event) => event.type));
    expect(types[0]).toBe('enter');
    expect(types.at(-1)).toBe('leave');
    expect(types).not.toContain('drop');
  });

  /**
   * A second X client offers the file; the pointer drags it through the
   * given x positions (the app's window sits at the screen's origin) and
   * releases it at the last one.
   */
  async function dragFile(file: string, stops: number[]): Promise<void> {
    const source = spawn('/usr/bin/python3', [DRAG_SOURCE, '1350', '100', file], { stdio: ['ignore', 'pipe', 'inherit'] });
    try {
      await new Promise<void>((ready) => source.stdout!.once('data', () => ready()));
      const xdotool = (...args: string[]) => execFileSync('xdotool', args);
      xdotool('mousemove', '1420', '180');
      xdotool('mousedown', '1');
      let x = 1400;
      for (const stop of stops) {
        const step = stop < x ? -50 : 50;
        for (; step < 0 ? x > stop : x < stop; x += step) {
          xdotool('mousemove', String(x), '300');
          await sleep(30);
        }
      }
      await sleep(200);
      xdotool('mouseup', '1');
      await sleep(200);
    } finally {
      source.kill();
    }
  }
});
