import { writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import type { VorqService } from '../../vorq-service/server.mjs';
import { startTargetServer, type TargetServer } from '../fixtures/targetServer';
import { DesktopApp } from './harness';
import { memberWithWorkspace, startServiceForApp } from './service';

describe('typed models in the real window', () => {
  let service: VorqService;
  let target: TargetServer;
  let app: DesktopApp;

  beforeAll(async () => {
    service = await startServiceForApp();
    target = await startTargetServer();
    app = await DesktopApp.launch();
  });
  afterAll(async () => {
    await app?.quit();
    await target?.close();
    await service?.close();
  });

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
    const { token, workspaceId } = memberWithWorkspace(service, '09125553333');
    const project = service.store.createProject(workspaceId, { name: 'Payments' });
    const folder = service.store.createFolder(project.id, null, 'Orders');
    service.store.createRequest(folder.id, { name: 'List orders', url: `${target.base}/echo/orders` });

    await app.showWorkspaceAs(token, workspaceId);
    await app.clickText('.vq-tree-row', 'Payments');
    await app.clickText('.vq-tree-row', 'Orders');
    // A request's row also shows its method.
    await app.waitFor(() => [...document.querySelectorAll('.vq-tree-row')].some((row) => row.textContent?.includes('List orders')));
    await app.execute(() => {
      [...document.querySelectorAll<HTMLElement>('.vq-tree-row')].find((row) => row.textContent?.includes('List orders'))!.click();
    });
    await app.waitFor(() => (document.querySelector<HTMLInputElement>('input[aria-label="URL"]')?.value ?? '').endsWith('/echo/orders'));
    await app.clickText('button', 'Send');
    await app.waitFor(() => document.querySelector('[aria-label="Response"]')?.textContent?.includes('200') ?? false, 30_000);

    await app.clickText('[aria-label="Response"] [role="tab"]', 'Model');
    expect(await modelTextContaining('export interface ListordersResponse')).toContain('method');
    await app.clickText('[aria-label="Target"] button', 'Rust');
    expect(await modelTextContaining('use generated_module::ListordersResponse')).toContain('serde_json::from_str');
    if (process.env.VORQ_E2E_SCREENSHOTS) writeFileSync(join(process.env.VORQ_E2E_SCREENSHOTS, 'desktop-models-rust.png'), await app.screenshot());
  });

  /** The whole text of the model editor (its view draws only the lines in sight). */
  async function modelText(): Promise<string> {
    return app.execute(() => {
      const api = (window as unknown as { monaco: { editor: { getEditors(): Array<{ getDomNode(): Element | null; getValue(): string }> } } })
        .monaco;
      const host = document.querySelector('.vq-models');
      const editor = api.editor.getEditors().find((candidate) => !!host && host.contains(candidate.getDomNode()));
      return editor?.getValue() ?? '';
    });
  }

  /** Waits for a finished generation whose text holds `wanted`, and answers that text. */
  async function generatedModel(wanted: string): Promise<string> {
    const deadline = Date.now() + 120_000;
    for (;;) {
      const generating = await app.execute(() => document.querySelector('.vq-models__overlay') !== null);
      const text = await modelText();
      if (!generating && (text.includes(wanted) || isFailure(text))) return text;
      if (Date.now() > deadline) throw new Error(`no model holding ${wanted}; last text: ${text.slice(0, 200)}`);
      await new Promise((later) => setTimeout(later, 100));
    }
  }

  /** A failed generation shows one comment line: "// " and the reason. */
  const isFailure = (text: string) => /^\/\/ [^\n]*$/.test(text.trim());

  async function openRequest(name: string, urlEnd: string): Promise<void> {
    await app.waitFor(new Function(
      `return [...document.querySelectorAll('.vq-tree-row')].some((row) => row.textContent.includes(${JSON.stringify(name)}))`,
    ) as () => boolean);
    await app.execute((label: string) => {
      [...document.querySelectorAll<HTMLElement>('.vq-tree-row')].find((row) => row.textContent?.includes(label))!.click();
    }, name);
    await app.waitFor(new Function(
      `return (document.querySelector('input[aria-label="URL"]')?.value ?? '').endsWith(${JSON.stringify(urlEnd)})`,
    ) as () => boolean);
  }

  // Each target's declaration of the type named after the singular of "lines",
  // an array of objects inside an array of objects.
  const arrayTargets: Array<[label: string, declaration: string]> = [
    ['TypeScript', 'export interface Line {'],
    ['Python', 'class Line:'],
    ['Go', 'type Line struct'],
    ['Swift', 'struct Line'],
    ['Kotlin', 'data class Line ('],
    ['Java', 'public class Line'],
    ['C#', 'partial class Line'],
    ['Dart', 'class Line {'],
    ['Rust', 'pub struct Line'],
    ['Ruby', 'class Line < Dry::Struct'],
    ['PHP', 'class Line {'],
    ['JSON Schema', '"Line": {'],
  ];

  it('writes models of answers and bodies that hold arrays, in every target, and of a 10 MB answer without stopping the window', async () => {
    const { token, workspaceId } = memberWithWorkspace(service, '09125554444');
    const project = service.store.createProject(workspaceId, { name: 'Shop' });
    const folder = service.store.createFolder(project.id, null, 'Sales');
    service.store.createRequest(folder.id, { name: 'List sales', url: `${target.base}/arrays` });
    service.store.createRequest(folder.id, {
      name: 'Export items',
      method: 'POST',
      url: `${target.base}/big`,
      body_type: 'json',
      body: '{"ids": [1, 2], "filters": [{"field": "tag", "values": ["a"]}]}',
    });

    await app.showWorkspaceAs(token, workspaceId);
    await app.clickText('.vq-tree-row', 'Shop');
    await app.clickText('.vq-tree-row', 'Sales');
    await openRequest('List sales', '/arrays');
    await app.clickText('button', 'Send');
    await app.waitFor(() => document.querySelector('[aria-label="Response"]')?.textContent?.includes('200') ?? false, 30_000);
    await app.clickText('[aria-label="Response"] [role="tab"]', 'Model');

    for (const [label, declaration] of arrayTargets) {
      await app.clickText('[aria-label="Target"] button', label);
      const text = await generatedModel(declaration);
      expect(isFailure(text), `${label}: ${text}`).toBe(false);
      expect(text, label).toContain(declaration);
      expect(text, label).toContain('ListsalesResponse');
    }

    // 10 MB of answer: the window keeps drawing frames while the worker runs.
    await openRequest('Export items', '/big');
    await app.clickText('button', 'Send');
    await app.waitFor(() => (document.querySelector('[aria-label="Response"]')?.textContent ?? '').replace(/\u00a0/g, ' ').includes('"items"'), 60_000);
    // A new tab's panel opens on the body; the model is one click away.
    await app.clickText('[aria-label="Response"] [role="tab"]', 'Model');
    await app.clickText('[aria-label="Target"] button', 'TypeScript');
    await app.waitFor(() => document.querySelector('.vq-models__overlay') !== null, 60_000);
    const framesWhileGenerating = await app.execute(async () => {
      const generating = () => document.querySelector('.vq-models__overlay') !== null;
      let frames = 0;
      while (generating() && frames < 3) {
        await new Promise((drawn) => requestAnimationFrame(drawn));
        if (generating()) frames += 1;
      }
      return frames;
    });
    expect(framesWhileGenerating).toBe(3);
    const big = await generatedModel('export interface Item {');
    expect(isFailure(big), big).toBe(false);
    expect(big).toContain('export interface ExportitemsResponse {');
    expect(big).toMatch(/tags: +\w+\[\];/);
    // The request's own JSON body, an array of objects among its members, is modelled beside it.
    expect(big).toContain('export interface ExportitemsRequest {');
    expect(big).toContain('export interface Filter {');
    if (process.env.VORQ_E2E_SCREENSHOTS) writeFileSync(join(process.env.VORQ_E2E_SCREENSHOTS, 'desktop-models-big.png'), await app.screenshot());
  });
});
