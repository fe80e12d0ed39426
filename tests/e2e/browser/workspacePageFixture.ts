/**
 * The app's page against a fresh stand-in service, with a new browser per
 * test: the set-up that every test of the signed-in page shares. Each test
 * starts without the service's failure rules and ends with the realtime
 * endpoint's switches cleared, so no test's switches reach the next.
 */
import { join } from 'node:path';
import type { Page } from 'playwright-core';
import { afterAll, afterEach, beforeAll, beforeEach } from 'vitest';
import { startVorqService, type ServiceOptions, type VorqService } from '../../vorq-service/server.mjs';
import { REPO_ROOT, buildPage, launchBrowser, serveDirectory, type BrowserSession, type BuiltPage, type StaticServer } from './harness';

export interface WorkspacePageOptions {
  /** The stand-in's own settings, such as a fixed sign-in code. */
  service?: Omit<ServiceOptions, 'port' | 'log'>;
  /** Builds the page with its test-only routes (`VITE_TEST_PAGES`). */
  testPages?: boolean;
  /**
   * Whether every test gets a browser in `session` (the default); a suite
   * whose tests open several browsers, one per member, uses `openBrowser`.
   */
  browserPerTest?: boolean;
}

export type SignedInMember = Omit<ReturnType<VorqService['createSession']>, 'isNew'> & {
  mobile: string;
  /** The member's own workspace, made at sign-up. */
  workspaceId: number;
};

export interface WorkspacePageFixture {
  readonly service: VorqService;
  readonly server: StaticServer;
  /** The test's browser (not with `browserPerTest: false`). */
  readonly session: BrowserSession;
  /** Saves a screenshot of `page` (the session's by default) when `VORQ_E2E_SCREENSHOTS` names a folder. */
  shot(name: string, page?: Page): Promise<unknown> | undefined;
  /** Another browser with a fresh profile, closed when the test ends. */
  openBrowser(): Promise<BrowserSession>;
  /** Signs a member with a new mobile number in at the service, without the code steps. */
  newMember(): SignedInMember;
  /** Stores the member's session in `page` (the session's by default) for every load from now on. */
  signIn(token: string, page?: Page): Promise<void>;
  /**
   * Signs a new member in through stored state (plus `initialStorage`, on the
   * first load only, so a reload sees what the page itself left) and waits for
   * the workspace toolbar.
   */
  openWorkspace(initialStorage?: Record<string, string>): Promise<void>;
}

/** Registers the suite's hooks; read the fixture's members inside tests only. */
export function useWorkspacePageFixture(options: WorkspacePageOptions = {}): WorkspacePageFixture {
  const { browserPerTest = true } = options;
  let service: VorqService;
  let built: BuiltPage;
  let server: StaticServer;
  let session: BrowserSession;
  const extraSessions: BrowserSession[] = [];
  let mobileSeq = 0;

  beforeAll(async () => {
    service = await startVorqService({ ...options.service, port: 0, log: () => {} });
    // The page reads its endpoints at build time.
    process.env.VITE_API_BASE_URL = service.apiBaseUrl;
    process.env.VITE_REALTIME_HOST = '127.0.0.1';
    process.env.VITE_REALTIME_PORT = String(service.port);
    process.env.VITE_REALTIME_USE_TLS = 'false';
    process.env.VITE_REALTIME_APP_KEY = service.realtimeAppKey;
    if (options.testPages) process.env.VITE_TEST_PAGES = 'true';
    built = await buildPage(join(REPO_ROOT, 'ui'));
    server = await serveDirectory(built.dir);
  });

  afterAll(async () => {
    await server?.close();
    built?.dispose();
    await service?.close();
  });

  beforeEach(async () => {
    service.clearRules();
    if (browserPerTest) session = await launchBrowser();
  });

  afterEach(async () => {
    service.realtime.reset();
    const open = [...extraSessions.splice(0), ...(browserPerTest ? [session] : [])];
    for (const each of open) await each.close();
  });

  const signIn = async (token: string, page = session.page) => {
    await page.addInitScript((stored) => localStorage.setItem('memberSession', stored), JSON.stringify({ member_token: token }));
  };

  const newMember = () => {
    const mobile = `0912800${String(++mobileSeq).padStart(4, '0')}`;
    const { token, member } = service.createSession(mobile);
    const workspaceId = service.store.workspaceList(member.id).workspaces[0]!.id as number;
    return { mobile, token, member, workspaceId };
  };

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
    shot: (name, page = session.page) =>
      process.env.VORQ_E2E_SCREENSHOTS ? page.screenshot({ path: join(process.env.VORQ_E2E_SCREENSHOTS, `${name}.png`) }) : undefined,
    async openBrowser() {
      const opened = await launchBrowser();
      extraSessions.push(opened);
      return opened;
    },
    newMember,
    signIn,
    async openWorkspace(initialStorage = {}) {
      const { token } = newMember();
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
