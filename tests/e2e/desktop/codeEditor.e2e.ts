import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import type { VorqService } from '../../vorq-service/server.mjs';
import { DesktopApp } from './harness';
import { memberWithWorkspace, startServiceForApp } from './service';

describe('code editor in the desktop window', () => {
  let service: VorqService;
  let app: DesktopApp;

  beforeAll(async () => {
    service = await startServiceForApp();
    app = await DesktopApp.launch();
  });
  afterAll(async () => {
    await app?.quit();
    await service?.close();
  });

  interface MonacoApi {
    editor: { createModel(text: string, language: string): { uri: { toString(): string }; dispose(): void } };
    json: {
      getWorker(): Promise<(uri: unknown) => Promise<{ doValidation(uri: string): Promise<Array<{ range: { start: { line: number } } }>> }>>;
    };
  }

  it('loads from the app scheme with its JSON worker, with no network request', async () => {
    const { token, workspaceId } = memberWithWorkspace(service, '09125556666');
    const project = service.store.createProject(workspaceId, { name: 'API' });
    service.store.createEnvironment(project.id, { name: 'host', value: 'example.test' });

    await app.waitFor(() => document.readyState === 'complete');
    const origin = await app.execute(() => location.origin);
    expect(origin.startsWith('vorq:')).toBe(true);
    await app.execute((stored: string) => localStorage.setItem('memberSession', stored), JSON.stringify({ member_token: token }));
    await app.navigate(`${origin}/test-editors?workspace=${workspaceId}`);
    await app.waitFor(() => !!document.querySelector('[aria-label="Body"] .monaco-editor .view-lines'));

    // The JSON worker runs from the app's scheme: it passes comments and a
    // trailing comma and reports the one real error.
    const diagnostics = await app.execute(async () => {
      const api = (window as unknown as { monaco: MonacoApi }).monaco;
      const model = api.editor.createModel('{\n  // note\n  "a": 1,\n}\noops', 'json');
      const worker = await (await api.json.getWorker())(model.uri);
      const found = await worker.doValidation(model.uri.toString());
      model.dispose();
      return found.map((diagnostic) => diagnostic.range.start.line);
    });
    expect([...new Set(diagnostics)]).toEqual([4]);

    // Everything the page loaded came from the app itself.
    const scripts = await app.execute(() => [...document.querySelectorAll('script[src]')].map((script) => (script as HTMLScriptElement).src));
    expect(scripts).toContain(`${origin}/monaco/vs/loader.js`);
    expect(scripts.filter((src) => !src.startsWith(`${origin}/`))).toEqual([]);
    const resources = await app.execute(() => performance.getEntriesByType('resource').map((entry) => entry.name));
    expect(resources.filter((name) => !/^(vorq|blob|data):/.test(name))).toEqual([]);
  });
});
