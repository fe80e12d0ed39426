import { describe, expect, it } from 'vitest';
import { useWorkspacePageFixture } from './workspacePageFixture';

const CODE = '246810';
const MOBILE = '09121234567';

const fixture = useWorkspacePageFixture({ service: { signInCode: CODE } });

const path = () => new URL(fixture.session.page.url()).pathname;

/** Opens the app with a member already signed in on this device. */
async function openSignedIn(mobile: string) {
  const { token, member } = fixture.service.createSession(mobile);
  await fixture.signIn(token);
  await fixture.session.page.goto(fixture.server.url);
  return member;
}

describe('page entry', () => {
  it('signs a new member in with a mobile number and the code, and keeps the session across a reload', async () => {
    const page = fixture.session.page;
    await page.goto(fixture.server.url);
    await expect.poll(path).toBe('/login');

    await page.getByLabel('Phone number').fill(MOBILE);
    await page.getByRole('button', { name: 'Send verification code' }).click();
    await page.getByRole('button', { name: 'Verify & continue' }).waitFor();
    await page.keyboard.type(CODE);
    await page.getByRole('button', { name: 'Verify & continue' }).click();

    // A new member passes the referral step first.
    await expect.poll(path).toBe('/referral');
    await page.getByText(MOBILE).waitFor();
    const member = [...fixture.service.store.members.values()].find((candidate) => candidate.mobile === MOBILE)!;
    fixture.service.store.createWorkspace(member.id, 'Payments team');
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

  it('takes every digit of a code typed the moment the code step shows, however late the next frame', async () => {
    const page = fixture.session.page;
    await page.goto(fixture.server.url);
    await page.getByLabel('Phone number').fill('09121234568');
    // A busy machine draws its next frame late; here it never comes.
    await page.evaluate(() => {
      window.requestAnimationFrame = () => 0;
    });
    await page.getByRole('button', { name: 'Send verification code' }).click();
    await page.getByRole('button', { name: 'Verify & continue' }).waitFor();
    await page.keyboard.type(CODE);

    const boxes = page.getByRole('group', { name: 'Verification code' }).getByRole('textbox');
    expect(await boxes.evaluateAll((inputs) => inputs.map((input) => (input as HTMLInputElement).value).join(''))).toBe(CODE);
    expect(await page.getByRole('button', { name: 'Verify & continue' }).isEnabled()).toBe(true);
  });

  it('ends the session on a 401 with the session-expired notice', async () => {
    fixture.service.addRule({ method: 'GET', path: '^/workspaces$', status: 401 });
    await openSignedIn('09120000001');
    const page = fixture.session.page;
    await page.getByRole('heading', { name: 'Your session has ended' }).waitFor();
    expect(path()).toBe('/');
    await expect(page.getByRole('heading', { name: 'Something went wrong' }).count()).resolves.toBe(0);
    expect(await page.evaluate(() => localStorage.getItem('memberSession'))).toBeNull();

    await page.getByRole('button', { name: 'Sign in again' }).click();
    await expect.poll(path).toBe('/login');
  });

  it('shows the load-error page when the service cannot be reached, and Try again recovers', async () => {
    fixture.service.addRule({ method: 'GET', path: '^/workspaces$', drop: true });
    const member = await openSignedIn('09120000002');
    fixture.service.store.createWorkspace(member.id, 'Ops');
    const page = fixture.session.page;
    await page.getByRole('heading', { name: 'Something went wrong' }).waitFor();

    fixture.service.clearRules();
    await page.getByRole('button', { name: 'Try again' }).click();
    await page.locator('.vq-workspace-toolbar__name').getByText('My Workspace').waitFor();
    await expect(page.getByRole('heading', { name: 'Something went wrong' }).count()).resolves.toBe(0);
  });

  it('renders no page content on a path that no route names', async () => {
    await fixture.session.page.goto(`${fixture.server.url}no-such-page`);
    await fixture.session.page.waitForLoadState('networkidle');
    expect(await fixture.session.page.evaluate(() => document.getElementById('root')?.innerText.trim())).toBe('');
  });
});
