import { join } from 'node:path';
import { afterAll, afterEach, beforeAll, beforeEach, describe, expect, it } from 'vitest';
import { startVorqService, type VorqService } from '../../vorq-service/server.mjs';
import { REPO_ROOT, buildPage, launchBrowser, serveDirectory, type BrowserSession, type BuiltPage, type StaticServer } from './harness';

const CODE = '246810';
const MOBILE = '09121234567';

let service: VorqService;
let built: BuiltPage;
let server: StaticServer;
let session: BrowserSession;

beforeAll(async () => {
  service = await startVorqService({ port: 0, signInCode: CODE, log: () => {} });
  // The page reads its endpoints at build time.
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
  service.clearRules();
  session = await launchBrowser();
});

afterEach(async () => {
  await session.close();
});

const path = () => new URL(session.page.url()).pathname;

/** Opens the app with a member already signed in on this device. */
async function openSignedIn(mobile: string) {
  const { token, member } = service.createSession(mobile);
  await session.page.addInitScript((stored) => localStorage.setItem('memberSession', stored), JSON.stringify({ member_token: token }));
  await session.page.goto(server.url);
  return member;
}

describe('page entry', () => {
  it('signs a new member in with a mobile number and the code, and keeps the session across a reload', async () => {
    const page = session.page;
    await page.goto(server.url);
    await expect.poll(path).toBe('/login');

    await page.getByLabel('Phone number').fill(MOBILE);
    await page.getByRole('button', { name: 'Send verification code' }).click();
    await page.getByRole('button', { name: 'Verify & continue' }).waitFor();
    await page.keyboard.type(CODE);
    await page.getByRole('button', { name: 'Verify & continue' }).click();

    // A new member passes the referral step first.
    await expect.poll(path).toBe('/referral');
    await page.getByText(MOBILE).waitFor();
    const member = [...service.store.members.values()].find((candidate) => candidate.mobile === MOBILE)!;
    service.store.createWorkspace(member.id, 'Payments team');
    await page.getByRole('button', { name: 'Skip for now' }).click();
    await expect.poll(path).toBe('/');
    // The workspace page opens on the member's first workspace.
    const toolbarName = page.locator('.vq-workspace-toolbar__name');
    await toolbarName.getByText('My Workspace').waitFor();

    await page.reload();
    await toolbarName.getByText('My Workspace').waitFor();
    expect(path()).toBe('/');
    expect(await page.evaluate(() => localStorage.getItem('vorq_pending_tour'))).toBe('1');
  });

  it('ends the session on a 401 with the session-expired notice', async () => {
    service.addRule({ method: 'GET', path: '^/workspaces$', status: 401 });
    await openSignedIn('09120000001');
    const page = session.page;
    await page.getByRole('heading', { name: 'Your session has ended' }).waitFor();
    expect(path()).toBe('/');
    await expect(page.getByRole('heading', { name: 'Something went wrong' }).count()).resolves.toBe(0);
    expect(await page.evaluate(() => localStorage.getItem('memberSession'))).toBeNull();

    await page.getByRole('button', { name: 'Sign in again' }).click();
    await expect.poll(path).toBe('/login');
  });

  it('shows the load-error page when the service cannot be reached, and Try again recovers', async () => {
    service.addRule({ method: 'GET', path: '^/workspaces$', drop: true });
    const member = await openSignedIn('09120000002');
    service.store.createWorkspace(member.id, 'Ops');
    const page = session.page;
    await page.getByRole('heading', { name: 'Something went wrong' }).waitFor();

    service.clearRules();
    await page.getByRole('button', { name: 'Try again' }).click();
    await page.locator('.vq-workspace-toolbar__name').getByText('My Workspace').waitFor();
    await expect(page.getByRole('heading', { name: 'Something went wrong' }).count()).resolves.toBe(0);
  });

  it('renders no page content on a path that no route names', async () => {
    await session.page.goto(`${server.url}no-such-page`);
    await session.page.waitForLoadState('networkidle');
    expect(await session.page.evaluate(() => document.getElementById('root')?.innerText.trim())).toBe('');
  });
});
