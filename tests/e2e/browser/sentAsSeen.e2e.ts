/**
 * What arrives is what the member sees: bodies of every type saved, reloaded
 * and sent; the road back to JSON through other types; header names with
 * blanks and Basic credentials beyond Latin-1, against a server that keeps
 * the raw request.
 */
import type { Page } from 'playwright-core';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { startRawEchoServer, type RawEchoServer, type RawRequest } from '../fixtures/rawEchoServer';
import { useWorkspacePageFixture } from './workspacePageFixture';

const fixture = useWorkspacePageFixture();
let echo: RawEchoServer;

beforeAll(async () => {
  echo = await startRawEchoServer();
});

afterAll(async () => {
  await echo?.close();
});

/** A signed-in member with one saved request "Order" (fields as the service keeps them), open in its tab. */
async function openRequest(fields: Record<string, unknown>): Promise<{ page: Page; requestId: number }> {
  const { token, workspaceId } = fixture.newMember();
  const project = fixture.service.store.createProject(workspaceId, { name: 'Shop' });
  const folder = fixture.service.store.createFolder(project.id, null, 'Orders');
  const request = fixture.service.store.createRequest(folder.id, { name: 'Order', method: 'POST', url: `${echo.base}/echo`, ...fields });
  const page = fixture.session.page;
  await fixture.signIn(token);
  await page.goto(fixture.server.url);
  await openTree(page);
  return { page, requestId: request.id as number };
}

async function openTree(page: Page) {
  await page.locator('.vq-tree-row', { hasText: 'Shop' }).click();
  await page.locator('.vq-tree-row', { hasText: 'Orders' }).click();
  await page.locator('.vq-tree-row', { hasText: 'Order' }).last().click();
  await page.getByLabel('URL').waitFor();
}

const editorTab = async (page: Page, name: string) => {
  await page.getByRole('tab', { name: new RegExp(`^${name}`) }).click();
  return page.getByRole('tabpanel');
};

type MonacoWindow = { monaco: { editor: { getEditors(): Array<{ getValue(): string; setValue(text: string): void }> } } };

/** The body editor's text, or null while no code editor is shown. */
function jsonText(page: Page): Promise<string | null> {
  return page.evaluate(() => (window as unknown as MonacoWindow).monaco?.editor.getEditors()[0]?.getValue() ?? null);
}

/** Replaces the whole body text, as a paste over everything would. */
async function setJson(page: Page, text: string) {
  await page.locator('.monaco-editor .view-lines').waitFor();
  await page.evaluate((next) => (window as unknown as MonacoWindow).monaco.editor.getEditors()[0]!.setValue(next), text);
}

async function chooseBodyType(page: Page, label: string) {
  await page.getByRole('group', { name: 'Body type' }).getByRole('button', { name: label, exact: true }).click();
}

const inputValues = (page: Page, label: string) =>
  page.getByRole('textbox', { name: label, exact: true }).evaluateAll((inputs) => inputs.map((input) => (input as HTMLInputElement).value));

async function fillFields(page: Page, fields: ReadonlyArray<readonly [string, string]>) {
  for (const [index, [key, value]] of fields.entries()) {
    if (index > 0) await page.getByRole('button', { name: 'Add Row' }).click();
    await page.getByRole('textbox', { name: 'key', exact: true }).nth(index).fill(key);
    await page.getByRole('textbox', { name: 'value', exact: true }).nth(index).fill(value);
  }
}

/** Sends and gives the request as it arrived. */
async function send(page: Page): Promise<RawRequest> {
  const before = echo.seen.length;
  await page.getByRole('button', { name: 'Send', exact: true }).click();
  await expect.poll(() => echo.seen.length).toBe(before + 1);
  return echo.seen.at(-1)!;
}

async function save(page: Page, requestId: number) {
  const stored = () => JSON.stringify(fixture.service.store.requests.get(requestId));
  const before = stored();
  await page.getByRole('button', { name: 'Save', exact: true }).click();
  await expect.poll(stored).not.toBe(before);
}

describe('bodies: saved, reloaded and sent as typed', () => {
  it.each<[string, { type: string; json?: string; fields?: ReadonlyArray<readonly [string, string]> }, (raw: RawRequest) => void]>([
    ['a JSON string', { type: 'JSON', json: '"hello"' }, (raw) => expect(raw.body.toString()).toBe('"hello"')],
    [
      'a JSON list of key/value objects',
      { type: 'JSON', json: '[\n  { "key": "a", "value": "1" }\n]' },
      (raw) => expect(raw.body.toString()).toBe('[{"key":"a","value":"1"}]'),
    ],
    [
      'a JSON object with a comment and a number as written',
      { type: 'JSON', json: '{\n  // the id\n  "n": 1.50,\n  "s": "ж"\n}' },
      (raw) => expect(raw.body.toString()).toBe('{"n":1.50,"s":"ж"}'),
    ],
    [
      'url-encoded fields',
      { type: 'x-www-form-urlencoded', fields: [['a', '1'], ['b', 'x y']] },
      (raw) => expect([echo.header(raw, 'content-type'), raw.body.toString()]).toEqual(['application/x-www-form-urlencoded', 'a=1&b=x+y']),
    ],
    [
      'multipart text fields',
      { type: 'multipart/form-data', fields: [['a', '1'], ['b', 'ж']] },
      (raw) => {
        expect(echo.header(raw, 'content-type')).toMatch(/^multipart\/form-data; boundary=/);
        expect(raw.body.toString()).toMatch(/name="a"\r\n\r\n1\r\n[\s\S]*name="b"\r\n\r\nж\r\n/);
      },
    ],
    ['no body', { type: 'none' }, (raw) => expect([echo.header(raw, 'content-type'), raw.body.length]).toEqual([undefined, 0])],
  ])('%s', async (_case, typed, arrived) => {
    const { page, requestId } = await openRequest({ body_type: 'json', body: '{"seed": true}' });
    await editorTab(page, 'Body');
    await chooseBodyType(page, typed.type);
    if (typed.json !== undefined) await setJson(page, typed.json);
    if (typed.fields) await fillFields(page, typed.fields);
    await save(page, requestId);

    await page.reload();
    await openTree(page);
    await editorTab(page, 'Body');
    expect(await page.getByRole('group', { name: 'Body type' }).getByRole('button', { pressed: true }).textContent()).toBe(typed.type);
    if (typed.json !== undefined) await expect.poll(() => jsonText(page)).toBe(typed.json);
    if (typed.fields) {
      expect(await inputValues(page, 'key')).toEqual(typed.fields.map(([key]) => key));
      expect(await inputValues(page, 'value')).toEqual(typed.fields.map(([, value]) => value));
    }
    arrived(await send(page));
  });

  it('every road back to JSON gives back the text typed', async () => {
    const typed = '{\n  "n": 1.50,\n  "list": [1, 2] // kept\n}';
    const { page } = await openRequest({ body_type: 'json', body: typed });
    await editorTab(page, 'Body');
    for (const road of [
      ['multipart/form-data', 'none', 'JSON'],
      ['none', 'x-www-form-urlencoded', 'none', 'JSON'],
      ['x-www-form-urlencoded', 'multipart/form-data', 'none', 'JSON'],
    ]) {
      for (const type of road) await chooseBodyType(page, type);
      await expect.poll(() => jsonText(page), { message: road.join(' → ') }).toBe(typed);
    }
    expect((await send(page)).body.toString()).toBe('{"n":1.50,"list":[1,2]}');
  });
});

describe('headers and credentials: sent as the table and the form show them', () => {
  const storedRows = (rows: Array<[string, string]>) =>
    JSON.stringify(rows.map(([key, value], index) => ({ key, value, disabled: false, order: index + 1, status: 1 })));

  it('trims names, skips blank ones and sends Basic credentials beyond Latin-1 as UTF-8', async () => {
    const { page } = await openRequest({
      method: 'GET',
      headers: storedRows([
        ['X-Trace ', '7'],
        ['   ', 'no name'],
        [' X-Other', 'plain'],
      ]),
      auth_type: 'basic_auth',
      auth: JSON.stringify({ username: 'Jürgen ж', password: 'p€' }),
      auth_send: 'header',
    });
    const raw = await send(page);
    expect(raw.headers.filter(([name]) => /trace|other|authorization/i.test(name))).toEqual([
      ['x-trace', '7'],
      ['x-other', 'plain'],
      ['authorization', `Basic ${Buffer.from('Jürgen ж:p€', 'utf8').toString('base64')}`],
    ]);
    expect(raw.headers.some(([, value]) => value === 'no name')).toBe(false);
  });

  it('a preset chip drops the blanks of the row it sets, and a name that cannot be sent stops the send naming its row', async () => {
    const { page } = await openRequest({ method: 'GET', headers: storedRows([['accept ', 'text/plain']]) });
    await editorTab(page, 'Headers');
    await page.getByRole('button', { name: 'Accept', exact: true }).click();
    await expect.poll(() => inputValues(page, 'Header')).toEqual(['accept']);
    expect(echo.header(await send(page), 'accept')).toBe('application/json');

    await page.getByRole('button', { name: 'Add Row' }).click();
    await page.getByRole('textbox', { name: 'Header', exact: true }).nth(1).fill('X Trace');
    const before = echo.seen.length;
    await page.getByRole('button', { name: 'Send', exact: true }).click();
    await page
      .getByRole('region', { name: 'Response' })
      .getByText('Header row 2: "X Trace" is not a valid header name', { exact: false })
      .waitFor();
    expect(echo.seen.length).toBe(before);
  });
});
