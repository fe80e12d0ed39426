import { mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import type { VorqService } from '../../vorq-service/server.mjs';
import { startEchoServer, type EchoServer } from '../fixtures/echoServer.mjs';
import { dragFile } from './dragFile';
import { DesktopApp } from './harness';
import { memberWithWorkspace, startServiceForApp } from './service';

const pageHasText = (app: DesktopApp, text: string) =>
  app.waitFor(new Function(`return document.body.innerText.includes(${JSON.stringify(text)})`) as () => boolean);

/** Clicks the first enabled element of `css` whose text or label is `text`, once it exists. */
async function click(app: DesktopApp, css: string, text: string): Promise<void> {
  const matches = `[...document.querySelectorAll(${JSON.stringify(css)})].find((el) => !el.disabled && !el.closest('[aria-hidden="true"]') && (el.getAttribute('aria-label') === ${JSON.stringify(text)} || el.textContent.trim() === ${JSON.stringify(text)}))`;
  await app.waitFor(new Function(`return !!${matches}`) as () => boolean);
  await app.execute(new Function(`${matches}.click()`) as () => void);
}

const shot = async (app: DesktopApp, name: string) => {
  if (process.env.VORQ_E2E_SCREENSHOTS) writeFileSync(join(process.env.VORQ_E2E_SCREENSHOTS, `${name}.png`), await app.screenshot());
};

describe('workspace flows in the real window', () => {
  let service: VorqService;
  let echo: EchoServer;
  let app: DesktopApp;
  let dir: string;

  beforeAll(async () => {
    service = await startServiceForApp({ testControls: true });
    echo = await startEchoServer();
    dir = mkdtempSync(join(tmpdir(), 'vorq-e2e-flows-'));
    const { token, workspaceId } = memberWithWorkspace(service, '09125554321');
    const project = service.store.createProject(workspaceId, { name: 'Probes' });
    service.store.createEnvironment(project.id, { name: 'base', value: echo.base });
    // A value that looks like a reference must reach the wire encoded, through libcurl too.
    service.store.createEnvironment(project.id, { name: 'probe', value: '{{x&admin=1#}}' });
    const folder = service.store.createFolder(project.id, null, 'Health');
    service.store.createRequest(folder.id, {
      name: 'Ping',
      method: 'GET',
      url: '{{base}}/ping',
      params: JSON.stringify([{ key: 'q', value: '{{probe}}' }]),
      order: 1,
    });
    service.store.createRequest(folder.id, { name: 'Report', method: 'POST', url: '{{base}}/report', order: 2, body_type: 'json', body: '{"ok": true}' });

    app = await DesktopApp.launch();
    await app.openWorkspaceAs(token, workspaceId);
    await pageHasText(app, 'Probes');
  });
  afterAll(async () => {
    await app?.quit();
    await echo?.close();
    await service?.close();
    if (dir) rmSync(dir, { recursive: true, force: true });
  });

  it('runs a project through the back end, and the sends appear in the request log', async () => {
    await click(app, 'button', 'Auto request all endpoints');
    await pageHasText(app, 'Run project endpoints');
    await app.waitFor(() => document.querySelectorAll('.vq-run-row').length === 2);
    await click(app, 'button', 'Run all');
    await pageHasText(app, 'Auto request run finished');
    const chips = await app.execute(() => [...document.querySelectorAll('.vq-run-chip')].map((chip) => chip.textContent));
    expect(chips).toEqual(['200', '200']);
    expect(echo.seen.map((entry) => `${entry.method} ${entry.url}`)).toEqual(['GET /ping?q=%7B%7Bx%26admin%3D1%23%7D%7D', 'POST /report']);
    await shot(app, 'desktop-auto-request');
    const exampleNames = [...service.store.examples.values()].map((example) => example.name).sort();
    expect(exampleNames).toEqual(['Ping — 200', 'Report — 200']);

    await app.pressKeys('\uE00C');
    await app.waitFor(() => !document.body.innerText.includes('Run project endpoints'));
    await click(app, 'button', 'Account');
    await click(app, 'button', 'Settings');
    await click(app, '[role="tab"]', 'Request logs');
    await app.waitFor(() => document.querySelectorAll('.vq-log__row').length >= 2);
    const logged = await app.execute(() =>
      [...document.querySelectorAll('.vq-log__row')].map((row) => `${row.querySelector('.vq-log__method')?.textContent} ${row.querySelector('.vq-log__url')?.textContent}`),
    );
    expect(logged).toEqual([`POST ${echo.base}/report`, `GET ${echo.base}/ping?q=%7B%7Bx%26admin%3D1%23%7D%7D`]);
    await app.pressKeys('\uE00C');
    await app.waitFor(() => !document.querySelector('.vq-log__list'));
  });

  it('imports a collection file dropped on the window while the import dialog is open', async () => {
    const file = join(dir, 'dropped.json');
    writeFileSync(file, JSON.stringify({ info: { name: 'Dropped API' }, item: [{ name: 'Status', request: { method: 'GET', url: 'http://127.0.0.1:9/status' } }] }));
    await click(app, '.vq-workspace-toolbar button', 'Import');
    await pageHasText(app, 'Upload file');
    await dragFile(file, [600]);
    await pageHasText(app, 'File ready to import');
    expect(await app.execute(() => document.body.innerText.includes('dropped.json'))).toBe(true);
    await click(app, '.mantine-Modal-body button', 'Import');
    await pageHasText(app, 'Collection imported');
    await app.waitFor(() => [...document.querySelectorAll('.vq-tree-row')].some((row) => row.textContent?.includes('Dropped API')));
    const lastImport = (await (await fetch(`${service.origin}/__control/last-import`)).json()) as { text: string };
    expect(JSON.parse(lastImport.text).info.name).toBe('Dropped API');
  });
});
