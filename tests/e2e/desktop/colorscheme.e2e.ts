import { spawn, type ChildProcess } from 'node:child_process';
import { resolve } from 'node:path';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { DesktopApp } from './harness';

const FAKE_PORTAL = resolve('tests/e2e/desktop/tools/fake_portal.py');

function firstLine(child: ChildProcess): Promise<string> {
  return new Promise((done) => {
    let text = '';
    child.stdout!.on('data', (chunk) => {
      text += String(chunk);
      if (text.includes('\n')) done(text.split('\n')[0]!.trim());
    });
  });
}

describe("the desktop's colour-scheme preference", () => {
  let bus: ChildProcess;
  let portal: ChildProcess;
  let app: DesktopApp;

  beforeAll(async () => {
    // A session bus of the test's own, with a settings portal that prefers dark.
    bus = spawn('dbus-daemon', ['--session', '--nofork', '--print-address=1'], { stdio: ['ignore', 'pipe', 'inherit'] });
    const address = await firstLine(bus);
    const env = { ...process.env, DBUS_SESSION_BUS_ADDRESS: address };
    portal = spawn('/usr/bin/python3', [FAKE_PORTAL, '1'], { env, stdio: ['pipe', 'pipe', 'inherit'] });
    await firstLine(portal);
    app = await DesktopApp.launch({ env: { DBUS_SESSION_BUS_ADDRESS: address } });
  });
  afterAll(async () => {
    await app?.quit();
    portal?.kill();
    bus?.kill();
  });

  const prefersDark = () => app.execute(() => matchMedia('(prefers-color-scheme: dark)').matches);

  it('is what the page sees as prefers-color-scheme, and changes follow', async () => {
    await app.waitFor(() => matchMedia('(prefers-color-scheme: dark)').matches);
    expect(await prefersDark()).toBe(true);
    portal.stdin!.write('2\n');
    await app.waitFor(() => !matchMedia('(prefers-color-scheme: dark)').matches);
    portal.stdin!.write('1\n');
    await app.waitFor(() => matchMedia('(prefers-color-scheme: dark)').matches);
  });
});
