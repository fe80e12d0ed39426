import { mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { startVorqService, type VorqService } from '../../vorq-service/server.mjs';
import { DesktopApp } from './harness';

// The test build's page talks to the stand-in service at its default loopback address.
const SERVICE_PORT = 8787;

describe('the documentation generator in the real window', () => {
  let service: VorqService;
  let home: string;
  let app: DesktopApp;
  let saveTo: string;

  beforeAll(async () => {
    service = await startVorqService({ port: SERVICE_PORT, log: () => {} });
    home = mkdtempSync(join(tmpdir(), 'vorq-e2e-home-'));
    saveTo = join(home, 'shop-docs.html');
    // The test build answers its save dialog with this path.
    app = await DesktopApp.launch({ home, env: { VORQ_TEST_SAVE_DIALOG_ANSWER: saveTo } });
  });
  afterAll(async () => {
    await app?.quit();
    await service?.close();
    rmSync(home, { recursive: true, force: true });
  });

  const clickButton = (label: string) =>
    app.execute((name: string) => {
      const button = [...document.querySelectorAll<HTMLButtonElement>('button')].find((el) => !el.disabled && el.textContent?.trim() === name);
      if (!button) throw new Error(`no enabled button ${name}`);
      button.click();
    }, label);

  const pageHasText = (text: string) =>
    app.waitFor(new Function(`return document.body.textContent.includes(${JSON.stringify(text)})`) as () => boolean);

  it('saves the page through the save dialog and writes it where the dialog answered', async () => {
    const { token, member } = service.createSession('09125554444');
    const workspaceId = service.store.workspaceList(member.id).workspaces[0]!.id as number;
    const project = service.store.createProject(workspaceId, { name: 'Shop' });
    const folder = service.store.createFolder(project.id, null, 'Orders');
    service.store.createRequest(folder.id, { name: 'List orders', url: '/orders' });

    const origin = await app.execute(() => location.origin);
    await app.execute((stored: string) => localStorage.setItem('memberSession', stored), JSON.stringify({ member_token: token }));
    await app.navigate(`${origin}/?workspace=${workspaceId}`);
    await app.waitFor(() => !!document.querySelector('.vq-workspace-toolbar'));
    await pageHasText('Generate docs');
    await clickButton('Generate docs');
    await app.waitFor(() => location.pathname === '/export-docs');
    await app.waitFor(() => !!document.querySelector('.vq-docs-project'));
    await app.execute(() => document.querySelector<HTMLButtonElement>('.vq-docs-project')!.click());
    await clickButton('Next');
    await pageHasText('Customize Your Docs');
    await clickButton('Next');
    await pageHasText('A file dialog will open to choose where to save your document.');
    await clickButton('Generate Document');

    await pageHasText('Document Fully Generated');
    await pageHasText('Saved to');
    expect(await app.execute(() => document.querySelector('.vq-docs-saved__path')?.textContent)).toBe(saveTo);
    const html = readFileSync(saveTo, 'utf8');
    expect(html).toContain('<title id="page-title">Shop API Explorer</title>');
    expect(html).toContain('"summary": "List orders"');
    if (process.env.VORQ_E2E_SCREENSHOTS) writeFileSync(join(process.env.VORQ_E2E_SCREENSHOTS, 'desktop-docs-done.png'), await app.screenshot());
  });
});
