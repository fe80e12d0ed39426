import { join } from 'node:path';
import { afterAll, afterEach, beforeAll, beforeEach, describe, expect, it } from 'vitest';
import { REPO_ROOT, buildPage, launchBrowser, serveDirectory, type BrowserSession, type BuiltPage, type StaticServer } from './harness';

let built: BuiltPage;
let server: StaticServer;
let session: BrowserSession;

beforeAll(async () => {
  process.env.VITE_TEST_PAGES = 'true';
  built = await buildPage(join(REPO_ROOT, 'ui'));
  server = await serveDirectory(built.dir);
});

afterAll(async () => {
  await server?.close();
  built?.dispose();
});

beforeEach(async () => {
  session = await launchBrowser();
});

afterEach(async () => {
  await session.close();
});

describe('code editor', () => {
  it('loads from the app assets with lenient JSON checking and its key layer', async () => {
    const page = session.page;
    const requested: string[] = [];
    page.on('request', (request) => requested.push(request.url()));
    await page.goto(new URL('test-editors', server.url).href);
    const first = page.getByTestId('code-editor-a');
    await first.locator('.monaco-editor .view-lines').waitFor();
    expect(requested.filter((url) => url.includes('/monaco/vs/')).length).toBeGreaterThan(0);
    expect(requested.every((url) => url.startsWith(server.url) || url.startsWith('data:') || url.startsWith('blob:'))).toBe(true);

    // Comments and trailing commas are fine; a real syntax error gets a marker.
    await first.locator('.view-lines').click();
    await page.keyboard.press('Control+End');
    await page.keyboard.type(' oops');
    await first.locator('.squiggly-error').first().waitFor();
    await expect.poll(() => page.getByTestId('body-mirror').textContent()).toContain('oops');

    // Mod+Enter sends through the handler; Mod+F twice leaves one find field focused.
    await page.keyboard.press('Control+Enter');
    await expect.poll(() => page.getByTestId('sent-count').textContent()).toBe('1');
    await page.keyboard.press('Control+f');
    await first.locator('.find-widget.visible').waitFor();
    await page.keyboard.type('a');
    await page.keyboard.press('Control+f');
    await expect.poll(() => page.evaluate(() => document.activeElement?.closest('.find-widget') !== null)).toBe(true);
    await expect.poll(() => page.evaluate(() => (document.activeElement as HTMLTextAreaElement | null)?.selectionEnd)).toBe(1);
    expect(await page.locator('.find-widget.visible').count()).toBe(1);

    // The second editor keeps its own find widget.
    const second = page.getByTestId('code-editor-b');
    await second.locator('.view-lines').click();
    await page.keyboard.press('Control+f');
    await second.locator('.find-widget.visible').waitFor();
    expect(await first.locator('.find-widget.visible').count()).toBe(1);
  });
});
