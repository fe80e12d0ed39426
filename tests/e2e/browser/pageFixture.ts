/**
 * A page built once per suite and served on loopback, with a new browser per
 * test: the set-up every browser suite shares. The workspace-page fixture
 * adds the stand-in service on top.
 */
import { join } from 'node:path';
import type { Page } from 'playwright-core';
import { afterAll, afterEach, beforeAll, beforeEach } from 'vitest';
import { REPO_ROOT, buildPage, launchBrowser, serveDirectory, type BrowserSession, type BuiltPage, type StaticServer } from './harness';

export interface PageFixtureOptions {
  /** The folder of the page's `index.html`: the app's `ui/` unless a fixture page's. */
  root?: string;
  /** Builds the page with its test-only routes (`VITE_TEST_PAGES`). */
  testPages?: boolean;
  /**
   * Whether every test gets a browser in `session` (the default); a suite
   * whose tests open several browsers, one per member, uses `openBrowser`.
   */
  browserPerTest?: boolean;
}

export interface PageFixture {
  readonly server: StaticServer;
  /** The test's browser (not with `browserPerTest: false`). */
  readonly session: BrowserSession;
  /** Saves a screenshot of `page` (the session's by default) when `VORQ_E2E_SCREENSHOTS` names a folder. */
  shot(name: string, page?: Page): Promise<unknown> | undefined;
  /** Another browser with a fresh profile, closed when the test ends. */
  openBrowser(): Promise<BrowserSession>;
}

/** Registers the suite's hooks; read the fixture's members inside tests only. */
export function usePageFixture(options: PageFixtureOptions = {}): PageFixture {
  const { root = join(REPO_ROOT, 'ui'), browserPerTest = true } = options;
  let built: BuiltPage;
  let server: StaticServer;
  let session: BrowserSession;
  const opened: BrowserSession[] = [];

  beforeAll(async () => {
    if (options.testPages) process.env.VITE_TEST_PAGES = 'true';
    built = await buildPage(root);
    server = await serveDirectory(built.dir);
  });

  afterAll(async () => {
    await server?.close();
    built?.dispose();
  });

  beforeEach(async () => {
    if (browserPerTest) session = await launchBrowser();
  });

  afterEach(async () => {
    const open = [...opened.splice(0), ...(browserPerTest ? [session] : [])];
    for (const each of open) await each.close();
  });

  return {
    get server() {
      return server;
    },
    get session() {
      return session;
    },
    shot: (name, page = session.page) =>
      process.env.VORQ_E2E_SCREENSHOTS ? page.screenshot({ path: join(process.env.VORQ_E2E_SCREENSHOTS, `${name}.png`) }) : undefined,
    async openBrowser() {
      const browser = await launchBrowser();
      opened.push(browser);
      return browser;
    },
  };
}
