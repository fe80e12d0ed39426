import { writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { startVorqService, type VorqService } from '../../vorq-service/server.mjs';
import { startTargetServer, type TargetServer } from '../fixtures/targetServer';
import { DesktopApp } from './harness';

// The test build's page talks to the stand-in service at its default loopback address.
const SERVICE_PORT = 8787;

describe('typed models in the real window', () => {
  let service: VorqService;
  let target: TargetServer;
  let app: DesktopApp;

  beforeAll(async () => {
    service = await startVorqService({ port: SERVICE_PORT, log: () => {} });
    target = await startTargetServer();
    app = await DesktopApp.launch();
  });
  afterAll(async () => {
    await app?.quit();
    await target?.close();
    await service?.close();
  });

  /** Clicks the first enabled element of `css` whose trimmed text is `text`, once it exists. */
  async function clickText(css: string, text: string): Promise<void> {
    const find = new Function(
      `return [...document.querySelectorAll(${JSON.stringify(css)})].some((el) => !el.disabled && el.textContent.trim() === ${JSON.stringify(text)})`,
    ) as () => boolean;
    await app.waitFor(find);
    await app.execute(
      (selector: string, label: string) => {
        const match = [...document.querySelectorAll<HTMLElement>(selector)].find(
          (el) => !(el as HTMLButtonElement).disabled && el.textContent?.trim() === label,
        );
        match!.click();
      },
      css,
      text,
    );
  }

  /** The model editor's text once it contains `wanted` (Monaco draws spaces as no-break spaces). */
  async function modelTextContaining(wanted: string): Promise<string> {
    const check = new Function(
      `const lines = document.querySelector('.vq-models .view-lines');
       return !!lines && lines.textContent.replace(/\\u00a0/g, ' ').includes(${JSON.stringify(wanted)});`,
    ) as () => boolean;
    await app.waitFor(check);
    return app.execute(() => (document.querySelector('.vq-models .view-lines')?.textContent ?? '').replace(/\u00a0/g, ' '));
  }

  it('loads the generator’s worker and writes models of a live answer', async () => {
    const { token, member } = service.createSession('09125553333');
    const workspaceId = service.store.workspaceList(member.id).workspaces[0]!.id as number;
    const project = service.store.createProject(workspaceId, { name: 'Payments' });
    const folder = service.store.createFolder(project.id, null, 'Orders');
    service.store.createRequest(folder.id, { name: 'List orders', url: `${target.base}/echo/orders` });

    const origin = await app.execute(() => location.origin);
    await app.execute((stored: string) => localStorage.setItem('memberSession', stored), JSON.stringify({ member_token: token }));
    await app.navigate(`${origin}/?workspace=${workspaceId}`);
    await clickText('.vq-tree-row', 'Payments');
    await clickText('.vq-tree-row', 'Orders');
    // A request's row also shows its method.
    await app.waitFor(() => [...document.querySelectorAll('.vq-tree-row')].some((row) => row.textContent?.includes('List orders')));
    await app.execute(() => {
      [...document.querySelectorAll<HTMLElement>('.vq-tree-row')].find((row) => row.textContent?.includes('List orders'))!.click();
    });
    await app.waitFor(() => (document.querySelector<HTMLInputElement>('input[aria-label="URL"]')?.value ?? '').endsWith('/echo/orders'));
    await clickText('button', 'Send');
    await app.waitFor(() => document.querySelector('[aria-label="Response"]')?.textContent?.includes('200') ?? false, 30_000);

    await clickText('[aria-label="Response"] [role="tab"]', 'Model');
    expect(await modelTextContaining('export interface ListordersResponse')).toContain('method');
    await clickText('[aria-label="Target"] button', 'Rust');
    expect(await modelTextContaining('use generated_module::ListordersResponse')).toContain('serde_json::from_str');
    if (process.env.VORQ_E2E_SCREENSHOTS) writeFileSync(join(process.env.VORQ_E2E_SCREENSHOTS, 'desktop-models-rust.png'), await app.screenshot());
  });
});
