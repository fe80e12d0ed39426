/**
 * The app's page against a fresh stand-in service, with a new browser per
 * test: the set-up that every test of the signed-in page shares. Each test
 * starts without the service's failure rules and ends with the realtime
 * endpoint's switches cleared, so no test's switches reach the next.
 */
import type { Page } from 'playwright-core';
import { afterAll, afterEach, beforeAll, beforeEach } from 'vitest';
import { startVorqService, type ServiceOptions, type VorqService } from '../../vorq-service/server.mjs';
import { usePageFixture, type PageFixture, type PageFixtureOptions } from './pageFixture';

export interface WorkspacePageOptions extends Omit<PageFixtureOptions, 'root'> {
  /** The stand-in's own settings, such as a fixed sign-in code. */
  service?: Omit<ServiceOptions, 'port' | 'log'>;
}

export type SignedInMember = Omit<ReturnType<VorqService['createSession']>, 'isNew'> & {
  mobile: string;
  /** The member's own workspace, made at sign-up. */
  workspaceId: number;
};

export interface WorkspacePageFixture extends PageFixture {
  readonly service: VorqService;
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
  let service: VorqService;
  let mobileSeq = 0;

  // Registered ahead of the page's hooks: the service runs before the page is built and after it is gone.
  beforeAll(async () => {
    service = await startVorqService({ ...options.service, port: 0, log: () => {}, testControls: true });
    // The page reads its endpoints at build time.
    process.env.VITE_API_BASE_URL = service.apiBaseUrl;
    process.env.VITE_REALTIME_HOST = '127.0.0.1';
    process.env.VITE_REALTIME_PORT = String(service.port);
    process.env.VITE_REALTIME_USE_TLS = 'false';
    process.env.VITE_REALTIME_APP_KEY = service.realtimeAppKey;
  });

  afterAll(async () => {
    await service?.close();
  });

  beforeEach(() => {
    service.clearRules();
  });

  afterEach(() => {
    service.realtime.reset();
  });

  const page = usePageFixture(options);

  const signIn = async (token: string, target = page.session.page) => {
    await target.addInitScript((stored) => localStorage.setItem('memberSession', stored), JSON.stringify({ member_token: token }));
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
      return page.server;
    },
    get session() {
      return page.session;
    },
    shot: page.shot,
    openBrowser: page.openBrowser,
    newMember,
    signIn,
    async openWorkspace(initialStorage = {}) {
      const { token } = newMember();
      const stored = { memberSession: JSON.stringify({ member_token: token }), ...initialStorage };
      const { page: tab } = page.session;
      await tab.addInitScript((entries) => {
        if (sessionStorage.getItem('seeded')) return;
        sessionStorage.setItem('seeded', '1');
        for (const [key, value] of Object.entries(entries)) localStorage.setItem(key, value);
      }, stored);
      await tab.goto(page.server.url);
      await tab.locator('.vq-workspace-toolbar').waitFor();
    },
  };
}
