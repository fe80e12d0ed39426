/**
 * The update flows in the real window: the timed server check offers a newer
 * listed version and "Download" has the back end save its installer in the
 * Downloads folder; a manual check whose signed-update feed cannot be reached
 * shows the signed-update dialog's error look.
 */
import { existsSync, mkdirSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { afterAll, afterEach, beforeAll, describe, expect, it } from 'vitest';
import { installerBytes, type VorqService } from '../../vorq-service/server.mjs';
import { DesktopApp, freePort } from './harness';
import { startServiceForApp } from './service';

const INSTALLER = 'Vorq Setup 1.0.4.AppImage';

describe('updates in the real window', () => {
  let service: VorqService;
  let home: string;
  let downloads: string;
  let app: DesktopApp | undefined;

  beforeAll(async () => {
    service = await startServiceForApp();
  });
  afterEach(async () => {
    await app?.quit();
    app = undefined;
    rmSync(home, { recursive: true, force: true });
  });
  afterAll(async () => {
    await service?.close();
  });

  /** Starts the app in a fresh home whose Downloads folder the desktop names, signed in. */
  async function launchSignedIn(env: Record<string, string> = {}) {
    home = mkdtempSync(join(tmpdir(), 'vorq-e2e-updates-'));
    downloads = join(home, 'Fetched files');
    mkdirSync(downloads);
    mkdirSync(join(home, '.config'));
    writeFileSync(join(home, '.config', 'user-dirs.dirs'), `XDG_DOWNLOAD_DIR="$HOME/Fetched files"\n`);
    app = await DesktopApp.launch({ home, env });
    const { token } = service.createSession('09125550404');
    await app.showWorkspaceAs(token);
    return app;
  }

  /** Clicks the enabled button whose text or accessible name is `label`, once it exists. */
  async function clickButton(label: string) {
    const find = (name: string) =>
      [...document.querySelectorAll<HTMLButtonElement>('button')].find(
        (button) => !button.disabled && (button.textContent?.trim() === name || button.getAttribute('aria-label') === name),
      );
    await app!.waitFor(new Function(`return (${find.toString()})(${JSON.stringify(label)}) !== undefined`) as () => boolean);
    await app!.execute(new Function('name', `(${find.toString()})(name).click()`) as (name: string) => void, label);
  }

  const pageHas = (text: string) => app!.waitFor(new Function(`return document.body.innerText.includes(${JSON.stringify(text)})`) as () => boolean);

  it('the timed check offers a newer version and its installer lands in Downloads', async () => {
    service.setAppVersions([
      { version: '1.0.4', status: 'latest', description: 'Faster sends.', linux_url: `/files/${encodeURIComponent(INSTALLER)}` },
    ]);
    await launchSignedIn();
    await pageHas('Version 1.0.4 is available');
    await pageHas('v1.0.3');
    await clickButton('Download');
    await pageHas('Download complete');
    await pageHas(INSTALLER);
    expect(readFileSync(join(downloads, INSTALLER))).toEqual(installerBytes(INSTALLER));
    await clickButton('Done');
    await app!.waitFor(() => !document.body.innerText.includes('Download complete'));
    expect(await app!.execute(() => localStorage.getItem('vorq-known-app-version'))).toBe('1.0.4');
    // Nothing else was written beside it.
    expect(existsSync(join(home, 'Downloads'))).toBe(false);
  });

  it('a manual check whose update feed cannot be reached shows the error look', async () => {
    service.setAppVersions([]);
    const closedPort = await freePort();
    await launchSignedIn({ VORQ_TEST_UPDATE_FEED_URL: `http://127.0.0.1:${closedPort}/releases/latest/download/latest.json` });
    await clickButton('Account');
    await clickButton('Check for updates (v1.0.3)');
    await pageHas('Something went wrong');
    await pageHas('Could not reach the update server. Check your internet connection.');
    await pageHas('ERR_DOWNLOAD_FAILED');
    // The signed check left its dialog open, so the server check did not run.
    await clickButton('Dismiss');
    await app!.waitFor(() => !document.body.innerText.includes('Something went wrong'));
  });
});
