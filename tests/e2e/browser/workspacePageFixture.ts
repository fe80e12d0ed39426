/**
 * The app's page against a fresh stand-in service, with a new browser per
 * test: the set-up that every test of the signed-in workspace page shares.
 */
import { join } from 'node:path';
import { afterAll, afterEach, beforeAll, beforeEach } from 'vitest';
import { startVorqService, type VorqService } from '../../vorq-service/server.mjs';
import { REPO_ROOT, buildPage, launchBrowser, serveDirectory, type BrowserSession, type BuiltPage, type StaticServer } from './harness';

export interface WorkspacePageFixture {
  readonly service: VorqService;
  readonly server: StaticServer;
  readonly session: BrowserSession;
  /** Saves a screenshot when `VORQ_E2E_SCREENSHOTS` names a folder. */
  shot(name: string): Promise<unknown> | undefined;
  /**
   * Signs a new member in through stored state (plus `initialStorage`, on the
   * first load only, so a reload sees what the page itself left) and waits for
   * the workspace toolbar.
   */
  openWorkspace(initialStorage?: Record<string, string>): Promise<void>;
}

/** Registers the suite's hooks; read the fixture's members inside tests only. */
export function useWorkspacePageFixture(): WorkspacePageFixture {
  let service: VorqService;
  let built: BuiltPage;
  let server: StaticServer;
  let session: BrowserSession;
  let mobileSeq = 0;

  beforeAll(async () => {
    service = await startVorqService({ port: 0, log: () => {} });
    process.env.VITE_API_BASE_URL = service.apiBaseUrl;
    process.env.VITE_REALTIME_HOST = '127.0.0.1';
    process.env.VITE_REALTIME_PORT = String(service.port);
    process.env.VITE_REALTIME_USE_TLS = 'false';
    built = await buildPage(join(REPO_ROOT, 'ui'));
    server = await serveDirectory(built.dir);
  });

  afterAll(async () => {
    await server?.close();
    built?.dispose();
    await service?.close();
  });

  beforeEach(async () => {
    session = await launchBrowser();
  });

  afterEach(async () => {
    await session.close();
  });

  return {
    get service() {
      return service;
    },
    get server() {
      return server;
    },
    get session() {
      return session;
    },
    shot: (name) =>
      process.env.VORQ_E2E_SCREENSHOTS
        ? session.page.screenshot({ path: join(process.env.VORQ_E2E_SCREENSHOTS, `${name}.png`) })
        : undefined,
    async openWorkspace(initialStorage = {}) {
      const { token } = service.createSession(`0912800${String(++mobileSeq).padStart(4, '0')}`);
      const stored = { memberSession: JSON.stringify({ member_token: token }), ...initialStorage };
      await session.page.addInitScript((entries) => {
        if (sessionStorage.getItem('seeded')) return;
        sessionStorage.setItem('seeded', '1');
        for (const [key, value] of Object.entries(entries)) localStorage.setItem(key, value);
      }, stored);
      await session.page.goto(server.url);
      await session.page.locator('.vq-workspace-toolbar').waitFor();
    },
  };
}
