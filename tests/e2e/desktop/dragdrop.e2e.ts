import { mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { dragFile } from './dragFile';
import { DesktopApp, sleep } from './harness';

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
});
