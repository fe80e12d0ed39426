/**
 * The update flows on the signed-in page in Chromium: the timed server check
 * offers a newer version and its installer lands under the URL's file name;
 * with the page standing in for the desktop, a manual check whose version
 * list cannot be fetched says so, and the signed-update dialog follows its
 * download. Screenshots of both dialogs in both themes when
 * VORQ_E2E_SCREENSHOTS names a folder.
 */
import { readFileSync } from 'node:fs';
import type { Page } from 'playwright-core';
import { describe, expect, it } from 'vitest';
import { installerBytes } from '../../vorq-service/server.mjs';
import { installBridgeStandIn, sendOnChannel } from './desktopBridgeStandIn.mjs';
import { useWorkspacePageFixture } from './workspacePageFixture';

const fixture = useWorkspacePageFixture();

declare global {
  interface Window {
    __toastsSeen: [string, string][];
  }
}

/** Waits for the dialogs' entrance to end, so a screenshot shows them settled. */
async function settled(page: Page) {
  await page.waitForFunction(() =>
    document.getAnimations().every((animation) => animation.effect?.getTiming().iterations === Infinity || animation.playState !== 'running'),
  );
}

/** Keeps every toast the page shows from now on, however briefly. */
async function recordToasts(page: Page) {
  await page.evaluate(() => {
    window.__toastsSeen = [];
    const seen = new WeakSet<Element>();
    new MutationObserver(() => {
      for (const toast of document.querySelectorAll('.vq-toast')) {
        if (seen.has(toast)) continue;
        seen.add(toast);
        window.__toastsSeen.push([toast.classList.contains('vq-toast--error') ? 'error' : 'success', toast.textContent ?? '']);
      }
    }).observe(document.body, { childList: true, subtree: true });
  });
}

const NEWER = {
  version: '1.0.4',
  status: 'latest',
  description: 'Faster sends.\nSmaller installer.',
  windows_url: '/files/Vorq%20Setup%201.0.4.exe',
  mac_url: '/files/Vorq%20Setup%201.0.4.dmg',
  linux_url: '/files/Vorq%20Setup%201.0.4.AppImage',
};

describe('server version check', () => {
  it.each(['light', 'dark'])('the timed check offers the newer version and saves its installer (%s)', async (theme) => {
    fixture.service.setAppVersions([NEWER]);
    await fixture.openWorkspace({ 'vorq-theme': theme });
    const { page } = fixture.session;
    const title = page.getByRole('heading', { name: 'Version 1.0.4 is available' });
    await title.waitFor();
    await page.getByText('Smaller installer.').waitFor();
    await settled(page);
    await fixture.shot(`release-offer-${theme}`);

    const [download] = await Promise.all([page.waitForEvent('download'), page.getByRole('button', { name: 'Download' }).click()]);
    expect(download.suggestedFilename()).toBe('Vorq Setup 1.0.4.AppImage');
    expect(readFileSync((await download.path())!)).toEqual(installerBytes('Vorq Setup 1.0.4.AppImage'));
    await page.getByRole('heading', { name: 'Download complete' }).waitFor();
    await settled(page);
    await fixture.shot(`release-done-${theme}`);
    await page.getByRole('button', { name: 'Done' }).click();
    await title.waitFor({ state: 'detached' });
    expect(await page.evaluate(() => localStorage.getItem('vorq-known-app-version'))).toBe('1.0.4');
  });
});

describe('with the page standing in for the desktop', () => {
  it('a manual check whose version list cannot be fetched shows an error toast, not "latest"', async () => {
    // Nothing newer is held, so the failure is what there is to tell.
    fixture.service.setAppVersions([]);
    const { page } = fixture.session;
    await installBridgeStandIn(page);
    await fixture.openWorkspace();
    await page.evaluate(() => (window.__bridgeStandIn.failVersions = true));
    await recordToasts(page);
    await page.getByRole('button', { name: 'Account' }).click();
    await page.getByRole('button', { name: 'Check for updates (v1.0.3)' }).waitFor();
    await settled(page);
    await fixture.shot('account-menu');
    await page.getByRole('button', { name: 'Check for updates (v1.0.3)' }).click();
    await page.locator('.vq-toast--error').waitFor();
    // The signed check found nothing and said so; the server check could not ask the service.
    expect(await page.evaluate(() => window.__toastsSeen)).toEqual([
      ['success', "You're on the latest version (v1.0.3)."],
      ['error', 'Network error'],
    ]);
    await settled(page);
    await fixture.shot('manual-check-failed');
  });

  it.each(['light', 'dark'])('the signed-update dialog offers, downloads and installs (%s)', async (theme) => {
    const { page } = fixture.session;
    await installBridgeStandIn(page);
    await fixture.openWorkspace({ 'vorq-theme': theme });
    await page.evaluate(() => {
      window.__bridgeStandIn.updateCheck = {
        rid: 1,
        available: true,
        currentVersion: '1.0.3',
        version: '1.0.4',
        date: '2026-12-01T00:00:00Z',
        body: 'Signed builds.\n- Faster start-up\n- <b>markup</b> shows as typed',
        rawJson: {},
      };
    });
    await page.getByRole('button', { name: 'Account' }).click();
    await page.getByRole('button', { name: 'Check for updates (v1.0.3)' }).click();
    await page.getByRole('heading', { name: 'New version available' }).waitFor();
    await settled(page);
    await fixture.shot(`updater-offer-${theme}`);

    await page.getByRole('button', { name: 'Update now' }).click();
    await page.waitForFunction(() => window.__bridgeStandIn.installChannel !== null);
    const channel = await page.evaluate(() => window.__bridgeStandIn.installChannel!);
    await sendOnChannel(page, channel, [
      { event: 'Started', data: { contentLength: 1000 } },
      { event: 'Progress', data: { chunkLength: 420 } },
    ]);
    await page.getByText('42%').waitFor();
    await settled(page);
    await fixture.shot(`updater-downloading-${theme}`);
    await page.keyboard.press('Escape');
    expect(await page.getByRole('heading', { name: 'Updating to v1.0.4' }).isVisible()).toBe(true);

    await sendOnChannel(page, channel, [{ event: 'Progress', data: { chunkLength: 580 } }, { event: 'Finished' }]);
    await page.getByText('Installing update…').waitFor();
    await settled(page);
    await fixture.shot(`updater-installing-${theme}`);
  });

  // The server was reached: a package that stalls or comes short is no connection fault.
  it.each([
    ['stalled', 'The update package stalled: less than 1 KiB arrived in 30 seconds; it was not installed'],
    ['came short', 'The update package arrived incomplete: the server ended the transfer early; it was not installed'],
  ])('a package that %s shows what happened in the error look', async (how, failure) => {
    const { page } = fixture.session;
    await installBridgeStandIn(page);
    await fixture.openWorkspace();
    await page.evaluate((text) => {
      window.__bridgeStandIn.updateCheck = { rid: 1, available: true, currentVersion: '1.0.3', version: '1.0.4', rawJson: {} };
      window.__bridgeStandIn.installFailure = text;
    }, failure);
    await page.getByRole('button', { name: 'Account' }).click();
    await page.getByRole('button', { name: 'Check for updates (v1.0.3)' }).click();
    await page.getByRole('button', { name: 'Update now' }).click();
    await page.getByRole('heading', { name: 'Something went wrong' }).waitFor();
    await page.getByText(failure).waitFor();
    expect(await page.getByText('Could not reach the update server').count()).toBe(0);
    await settled(page);
    await fixture.shot(`updater-package-${how.replace(' ', '-')}`);
  });

  it('a failed signed check shows the error look', async () => {
    const { page } = fixture.session;
    await installBridgeStandIn(page);
    await fixture.openWorkspace();
    await page.evaluate(() => (window.__bridgeStandIn.updateCheck = 'Could not fetch a valid release JSON from the remote'));
    await page.getByRole('button', { name: 'Account' }).click();
    await page.getByRole('button', { name: 'Check for updates (v1.0.3)' }).click();
    await page.getByRole('heading', { name: 'Something went wrong' }).waitFor();
    await page.getByText('Could not reach the update server. Check your internet connection.').waitFor();
    await settled(page);
    await fixture.shot('updater-error');
    expect(await page.evaluate(() => window.__bridgeStandIn.commands.filter((cmd) => cmd === 'send_http_request').length)).toBeGreaterThan(0);
  });
});
