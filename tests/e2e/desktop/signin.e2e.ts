import { writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import type { VorqService } from '../../vorq-service/server.mjs';
import { DesktopApp } from './harness';
import { startServiceForApp } from './service';

const CODE = '135790';
const MOBILE = '09123334444';

describe('sign-in in the desktop window', () => {
  let service: VorqService;
  let app: DesktopApp;
  const seen: { path: string; headers: Record<string, unknown> }[] = [];

  beforeAll(async () => {
    service = await startServiceForApp({ signInCode: CODE });
    service.events.on('request', (request: { path: string; headers: Record<string, unknown> }) => seen.push(request));
    app = await DesktopApp.launch();
  });
  afterAll(async () => {
    await app?.quit();
    await service?.close();
  });

  // Waits for the button to be enabled: the page re-renders after typing.
  async function clickButton(text: string): Promise<void> {
    const xpath = `//button[not(@disabled)][.//text()[normalize-space()=${JSON.stringify(text)}]]`;
    await app.waitFor(
      new Function(`return !!document.evaluate(${JSON.stringify(xpath)}, document, null, 9, null).singleNodeValue`) as () => boolean,
    );
    const found = await app.command<Record<string, string>>('POST', '/element', { using: 'xpath', value: xpath });
    await app.command('POST', `/element/${Object.values(found)[0]}/click`, {});
  }

  const path = () => app.execute(() => location.pathname);

  it('signs in with the mobile number and the code, the service calls going through the back end', async () => {
    await app.waitFor(() => location.pathname === '/login');
    await app.typeInto('input[aria-label="Phone number"]', MOBILE);
    await clickButton('Send verification code');
    // The code boxes take the digits from the focused first box on.
    await app.waitFor(() => document.body.innerText.includes('Enter the 6-digit code'));
    if (process.env.VORQ_E2E_SCREENSHOTS) writeFileSync(join(process.env.VORQ_E2E_SCREENSHOTS, 'desktop-signin-code.png'), await app.screenshot());
    await app.typeIntoFocused(CODE);
    await clickButton('Verify & continue');

    await app.waitFor(() => location.pathname === '/referral');
    await clickButton('Skip for now');
    await app.waitFor(() => location.pathname === '/' && document.body.innerText.includes('My Workspace'));
    expect(await path()).toBe('/');

    const login = seen.filter((request) => request.path === '/login');
    expect(login.length).toBe(2);
    // Only the back end's HTTP client marks its requests this way.
    for (const request of seen) {
      expect(request.headers['vorq']).toBe('Desktop-Client');
      expect(request.headers['user-agent']).toBe('Vorq-Desktop/1.0');
    }
    expect(seen.some((request) => request.path === '/workspaces')).toBe(true);
  });

  // The wrong code differs from the right one in its first digit only, so a
  // first box that keeps its old digit fails the second try.
  it.each([
    ['typed at once, the focus being back in the first box', '09123335551', false],
    ['typed after a click just left of the first digit', '09123335552', true],
  ])('after a wrong code the right one, %s, replaces it and signs in', async (_, mobile, clickFirst) => {
    const origin = await app.execute(() => location.origin);
    await app.execute(() => localStorage.removeItem('memberSession'));
    await app.navigate(`${origin}/login`);
    await app.typeInto('input[aria-label="Phone number"]', mobile);
    await clickButton('Send verification code');
    await app.waitFor(() => document.activeElement === document.querySelector('.vq-signin-pin input'));
    await app.typeKeys('035790');
    await clickButton('Verify & continue');
    await app.waitFor(() => !!document.querySelector('.vq-signin-error'));
    expect(await app.execute(() => document.querySelector('.vq-signin-error')!.textContent)).toBe(
      'The code is invalid or has expired.',
    );
    await app.waitFor(() => document.activeElement === document.querySelector('.vq-signin-pin input'));

    if (clickFirst) await app.clickAt(await app.elementId('.vq-signin-pin input'), -8, 0);
    await app.typeKeys(CODE);
    const boxes = () => app.execute(() => [...document.querySelectorAll<HTMLInputElement>('.vq-signin-pin input')].map((box) => box.value).join(''));
    expect(await boxes()).toBe(CODE);
    if (process.env.VORQ_E2E_SCREENSHOTS && clickFirst) {
      writeFileSync(join(process.env.VORQ_E2E_SCREENSHOTS, 'desktop-signin-retyped.png'), await app.screenshot());
    }
    await clickButton('Verify & continue');
    await app.waitFor(() => location.pathname !== '/login');
    expect(await app.execute(() => localStorage.getItem('memberSession'))).toContain('member_token');
  });
});
