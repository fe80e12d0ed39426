/**
 * What is sent is what the member sees, and no edit is lost: the parameter
 * rows across tree refreshes and saves, edits typed while a save runs, the
 * URL bar against the raw request line that reaches a loopback target, and
 * query values that look like references.
 */
import type { Page } from 'playwright-core';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { startTargetServer, type TargetServer } from '../fixtures/targetServer';
import { useWorkspacePageFixture } from './workspacePageFixture';

const fixture = useWorkspacePageFixture();
let target: TargetServer;

beforeAll(async () => {
  target = await startTargetServer();
});
afterAll(async () => {
  await target?.close();
});

interface SeededRequest {
  name: string;
  url: string;
  params?: Array<{ key: string; value: string; disabled?: boolean }>;
}

/**
 * A signed-in member whose project "Payments" holds the folder "Orders" with
 * the given requests and project variables; answers the stored requests.
 */
async function openWorkspace(requests: SeededRequest[], variables: Record<string, string> = {}) {
  const { service, session, server } = fixture;
  const { token, workspaceId } = fixture.newMember();
  const project = service.store.createProject(workspaceId, { name: 'Payments' });
  for (const [name, value] of Object.entries(variables)) service.store.createEnvironment(project.id, { name, value });
  const folder = service.store.createFolder(project.id, null, 'Orders');
  const stored = requests.map(({ name, url, params = [] }) =>
    service.store.createRequest(folder.id, {
      name,
      url,
      params: JSON.stringify(params.map((row) => ({ key: row.key, value: row.value, disabled: row.disabled === true }))),
    }),
  );
  await fixture.signIn(token);
  await session.page.goto(server.url);
  await session.page.locator('.vq-tree-row', { hasText: 'Payments' }).click();
  await session.page.locator('.vq-tree-row', { hasText: 'Orders' }).click();
  return stored;
}

async function openRequest(page: Page, name: string) {
  await page.locator('.vq-tree-row', { hasText: name }).click();
  await expect.poll(() => page.getByLabel('Request name').inputValue()).toBe(name);
}

const urlField = (page: Page) => page.getByLabel('URL');

async function typeUrl(page: Page, url: string) {
  await urlField(page).fill(url);
  // A reference typed whole may leave its suggestion list open; it takes Escape.
  await urlField(page).press('Escape');
}

/** The parameter table as "on|key=value" or "off|key=value" lines. */
async function paramRows(page: Page): Promise<string[]> {
  await page.getByRole('tab', { name: /Params/ }).click();
  return page.locator('.vq-kv-row:has([aria-label="param"])').evaluateAll((rows) =>
    rows.map((row) => {
      const [key, value] = [...row.querySelectorAll('input:not([type="checkbox"])')].map((input) => (input as HTMLInputElement).value);
      return `${(row as HTMLElement).dataset.enabled === 'true' ? 'on' : 'off'}|${key}=${value}`;
    }),
  );
}

/** Sends the active tab and answers the request line the target received ("GET /p?q=1"). */
async function sendAndReceive(page: Page): Promise<string> {
  const before = target.seen.length;
  await page.getByRole('button', { name: 'Send', exact: true }).click();
  await expect.poll(() => target.seen.length).toBe(before + 1);
  return target.seen.at(-1)!;
}

const unsavedBadge = (page: Page) => page.locator('.vq-unsaved-badge');

async function save(page: Page) {
  await page.getByRole('button', { name: 'Save', exact: true }).click();
}

/** Edits and saves "Other": the saved record lands in the cached tree, and every open tab is synced against it. */
async function saveOtherRequest(page: Page, url: string) {
  await openRequest(page, 'Other');
  await typeUrl(page, url);
  await save(page);
  await unsavedBadge(page).waitFor({ state: 'detached' });
}

describe('parameter rows across a tree refresh', () => {
  it('keeps a disabled row when another request is saved, and the next save writes it back', async () => {
    const [orders] = await openWorkspace([
      { name: 'List orders', url: `${target.base}/items?a=1`, params: [{ key: 'a', value: '1' }, { key: 'b', value: '2', disabled: true }] },
      { name: 'Other', url: `${target.base}/other` },
    ]);
    const page = fixture.session.page;
    await openRequest(page, 'List orders');
    expect(await paramRows(page)).toEqual(['on|a=1', 'off|b=2']);

    await saveOtherRequest(page, `${target.base}/other-saved`);
    await page.getByRole('tab', { name: /List orders/ }).click();
    expect(await paramRows(page)).toEqual(['on|a=1', 'off|b=2']);
    await expect.poll(() => unsavedBadge(page).count()).toBe(0);
    await fixture.shot('request-rows-after-refresh');

    await page.getByLabel('Request name').fill('List all orders');
    await save(page);
    await unsavedBadge(page).waitFor({ state: 'detached' });
    const storedRows = JSON.parse(fixture.service.store.requests.get(orders!.id)!.params as string) as Array<Record<string, unknown>>;
    expect(storedRows.map(({ key, value, disabled }) => [key, value, disabled])).toEqual([
      ['a', '1', false],
      ['b', '2', true],
    ]);
    expect(await sendAndReceive(page)).toBe('GET /items?a=1');
  });
});

describe('typing while a save runs', () => {
  it('keeps the text typed meanwhile, unsaved, through the next tree refresh, and saves it next time', async () => {
    const [orders] = await openWorkspace([
      { name: 'List orders', url: `${target.base}/one` },
      { name: 'Other', url: `${target.base}/other` },
    ]);
    const page = fixture.session.page;
    await openRequest(page, 'List orders');
    await typeUrl(page, `${target.base}/one-saved`);
    fixture.service.addRule({ method: 'PATCH', path: `/requests/${orders!.id}$`, delayMs: 1500, times: 1 });
    await save(page);
    await page.getByRole('button', { name: 'Saving' }).waitFor();
    await urlField(page).press('End');
    await urlField(page).pressSequentially('-and-typed');
    await page.getByRole('button', { name: 'Save', exact: true }).waitFor();

    const stored = () => fixture.service.store.requests.get(orders!.id)!.url as string;
    expect(stored()).toBe(`${target.base}/one-saved`);
    expect(await urlField(page).inputValue()).toBe(`${target.base}/one-saved-and-typed`);
    await unsavedBadge(page).waitFor();

    await saveOtherRequest(page, `${target.base}/other-saved`);
    await page.getByRole('tab', { name: /List orders/ }).click();
    expect(await urlField(page).inputValue()).toBe(`${target.base}/one-saved-and-typed`);
    await unsavedBadge(page).waitFor();
    await fixture.shot('request-rows-typed-during-save');

    await save(page);
    await unsavedBadge(page).waitFor({ state: 'detached' });
    expect(stored()).toBe(`${target.base}/one-saved-and-typed`);
  });
});

describe('the URL bar and the request line agree', () => {
  it.each([
    {
      case: 'a URL replaced by one without a query sends no old row',
      rows: [{ key: 'api_key', value: 'SECRET' }],
      typed: ['/new-path'],
      sent: 'GET /new-path',
      table: [],
    },
    {
      case: 'a query cut character by character sends no leftover row',
      rows: [{ key: 'a', value: '1' }],
      typed: ['/p?a=', '/p?a', '/p?', '/p'],
      sent: 'GET /p',
      table: [],
    },
    {
      case: 'a keyless entry typed as "?=x" goes with its entry',
      rows: [],
      typed: ['/p?', '/p?=', '/p?=x', '/p?=', '/p?', '/p?k=v'],
      sent: 'GET /p?k=v',
      table: ['on|k=v'],
    },
    {
      case: 'a disabled row stays, disabled and unsent',
      rows: [{ key: 'a', value: '1' }, { key: 'b', value: '2', disabled: true }],
      typed: ['/q'],
      sent: 'GET /q',
      table: ['off|b=2'],
    },
  ])('$case', async ({ rows, typed, sent, table }) => {
    const query = rows.filter((row) => !row.disabled).map((row) => `${row.key}=${row.value}`).join('&');
    await openWorkspace([{ name: 'List orders', url: `${target.base}/p${query ? `?${query}` : ''}`, params: rows }]);
    const page = fixture.session.page;
    await openRequest(page, 'List orders');
    for (const path of typed) await typeUrl(page, `${target.base}${path}`);
    expect(await urlField(page).inputValue()).toBe(`${target.base}${sent.slice('GET '.length)}`);
    expect(await sendAndReceive(page)).toBe(sent);
    expect(await paramRows(page)).toEqual(table);
  });
});

describe('query values that look like references', () => {
  const typed = '{{a&b=c#d}}';
  const substituted = '{{x&admin=1#}}';

  it('are refused by the send while the URL bar shows them unresolved', async () => {
    await openWorkspace([{ name: 'List orders', url: '' }], { evil: substituted });
    const page = fixture.session.page;
    await openRequest(page, 'List orders');
    const before = target.seen.length;
    for (const [query, left] of [[`q=${typed}`, typed], ['q={{evil}}', substituted]] as const) {
      await typeUrl(page, `${target.base}/p?${query}`);
      await page.getByRole('button', { name: 'Send', exact: true }).click();
      await page.getByRole('region', { name: 'Response' }).getByText(`Environment variable not resolved: ${left}`).waitFor();
    }
    expect(target.seen.length).toBe(before);
  });

  it('reach the target encoded whole when the runner sends them, typed or substituted', async () => {
    await openWorkspace(
      [
        { name: 'Typed', url: `${target.base}/typed`, params: [{ key: 'q', value: typed }, { key: typed, value: '1' }] },
        { name: 'Substituted', url: `${target.base}/substituted`, params: [{ key: 'q', value: '{{evil}}' }, { key: 'n', value: '1' }] },
      ],
      { evil: substituted },
    );
    const page = fixture.session.page;
    await page.getByRole('button', { name: 'Auto request all endpoints' }).click();
    await page.getByRole('combobox', { name: 'Project' }).click();
    await page.getByRole('option', { name: 'Payments' }).click();
    const before = target.seen.length;
    await page.getByRole('button', { name: 'Run all' }).click();
    await page.getByText('Auto request run finished').waitFor();
    expect(target.seen.slice(before).sort()).toEqual([
      'GET /substituted?q=%7B%7Bx%26admin%3D1%23%7D%7D&n=1',
      'GET /typed?q=%7B%7Ba%26b%3Dc%23d%7D%7D&%7B%7Ba%26b%3Dc%23d%7D%7D=1',
    ]);
  });
});
