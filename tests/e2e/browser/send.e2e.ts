import { join } from 'node:path';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { startTargetServer, type TargetServer } from '../fixtures/targetServer';
import { usePageFixture } from './pageFixture';

const fixture = usePageFixture({ root: join(import.meta.dirname, 'fixtures/send') });
let target: TargetServer;

beforeAll(async () => {
  target = await startTargetServer();
});

afterAll(async () => {
  await target?.close();
});

describe('the send pipeline through the browser\'s client', () => {
  it('sends, cancels, and keeps each tab\'s answer across switches and a reload', async () => {
    const page = fixture.session.page;
    await page.goto(`${fixture.server.url}?target=${encodeURIComponent(target.base)}`);
    await page.getByRole('button', { name: 'Open Echo' }).click();
    await page.getByRole('button', { name: 'Send', exact: true }).click();
    await expect.poll(() => page.getByTestId('status').textContent()).toBe('200');
    expect(await page.getByTestId('body').textContent()).toContain('"url":"/echo"');

    await page.getByRole('button', { name: 'Open Slow' }).click();
    await page.getByRole('button', { name: 'Send', exact: true }).click();
    await page.locator('[data-state="sending"]').waitFor();
    await page.getByRole('button', { name: 'Cancel' }).click();
    await page.locator('[data-state="cancelled"]').waitFor();

    await page.getByRole('tab', { name: /Echo/ }).click();
    await expect.poll(() => page.getByTestId('body').textContent()).toContain('/echo');

    await page.reload();
    await page.getByRole('button', { name: 'Open Echo' }).waitFor();
    await page.getByRole('tab', { name: /Echo/ }).click();
    await expect.poll(() => page.getByTestId('body').textContent()).toContain('"url": "/echo"');
    await page.getByRole('tab', { name: /Slow/ }).click();
    await page.locator('[data-state="cancelled"]').waitFor();
    expect(target.seen.filter((line) => line.startsWith('GET /echo'))).toHaveLength(1);
  });

  it('shows an error for a refused port and a check failure for an empty URL', async () => {
    const page = fixture.session.page;
    await page.goto(`${fixture.server.url}?target=${encodeURIComponent('http://127.0.0.1:1')}`);
    await page.getByRole('button', { name: 'Open Echo' }).click();
    await page.getByRole('button', { name: 'Send', exact: true }).click();
    await page.locator('[data-state="error"]').waitFor();
    expect(await page.locator('[data-state="error"]').textContent()).toContain('ERR_NETWORK');
    await page.getByLabel('URL').fill('');
    await page.getByRole('button', { name: 'Send', exact: true }).click();
    await expect.poll(() => page.locator('[data-state="error"]').textContent()).toBe('Please enter a URL');
  });
});
