/**
 * The documentation generator on the signed-in page: its four steps produce
 * the file, and the file, opened from disk, shows hostile workspace data as
 * plain text and sends its live requests to a loopback echo server.
 */
import { createServer, type IncomingHttpHeaders, type Server } from 'node:http';
import type { AddressInfo } from 'node:net';
import { mkdtempSync, readFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { pathToFileURL } from 'node:url';
import type { Page } from 'playwright-core';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { useWorkspacePageFixture } from './workspacePageFixture';

interface SeenRequest {
  method: string;
  url: string;
  headers: IncomingHttpHeaders;
  body: string;
}

/** Answers every request with what it received, to any origin; requests under /trap are only counted. */
async function startEchoServer() {
  const seen: SeenRequest[] = [];
  const trapped: string[] = [];
  const server: Server = createServer((request, response) => {
    response.setHeader('Access-Control-Allow-Origin', '*');
    if (request.method === 'OPTIONS') {
      response.setHeader('Access-Control-Allow-Methods', '*');
      response.setHeader('Access-Control-Allow-Headers', '*');
      response.end();
      return;
    }
    if (request.url?.toLowerCase().startsWith('/trap')) {
      trapped.push(request.url);
      response.end();
      return;
    }
    let body = '';
    request.on('data', (chunk) => (body += chunk));
    request.on('end', () => {
      const record = { method: request.method ?? '', url: request.url ?? '', headers: request.headers, body };
      seen.push(record);
      response.setHeader('Content-Type', 'application/json');
      response.end(request.url?.startsWith('/echo/list') ? '[{"n":1},{"n":2}]' : JSON.stringify(record));
    });
  });
  await new Promise<void>((done) => server.listen(0, '127.0.0.1', done));
  const base = `http://127.0.0.1:${(server.address() as AddressInfo).port}`;
  return { base, seen, trapped, close: () => new Promise<void>((done) => server.close(() => done())) };
}

const fixture = useWorkspacePageFixture();
let echo: Awaited<ReturnType<typeof startEchoServer>>;
let downloads: string;

beforeAll(async () => {
  echo = await startEchoServer();
  downloads = mkdtempSync(join(tmpdir(), 'vorq-docs-'));
});

afterAll(async () => {
  await echo?.close();
  rmSync(downloads, { recursive: true, force: true });
});

/** Markup that would run script or load the trap if it were ever parsed. */
const hostile = (tag: string) =>
  `<img src=${echo.base}/trap/${tag} onerror="window.__pwned='${tag}'"></script><script>window.__pwned='${tag}'</script><!-- $& $' $\` $1 \${1} "q" 'q'`;

/**
 * Signs a new member in with a project whose every text is hostile, plus
 * plain requests to try live, and opens the workspace page.
 */
async function openSeededWorkspace(page: Page) {
  const { service, server } = fixture;
  const { token, workspaceId } = fixture.newMember();
  const project = service.store.createProject(workspaceId, { name: 'Shop' });
  service.store.createEnvironment(project.id, { name: 'base', value: echo.base });
  service.store.createEnvironment(project.id, { name: hostile('var-name'), value: hostile('var-value') });
  const folder = service.store.createFolder(project.id, null, hostile('group'));
  service.store.createRequest(folder.id, {
    name: hostile('request-name'),
    method: hostile('method'),
    url: `{{base}}/echo/${hostile('path')}`,
    params: JSON.stringify([{ key: hostile('param'), value: '', description: hostile('param-desc') }]),
  });
  const api = service.store.createFolder(project.id, null, 'Orders');
  const list = service.store.createRequest(api.id, {
    name: 'List orders',
    method: 'GET',
    url: '{{base}}/echo/orders',
    params: JSON.stringify([{ key: 'page', value: '1', disabled: true }]),
    headers: JSON.stringify([{ key: 'X-Tenant', value: 'acme' }]),
    auth_type: 'bearer_token',
  });
  service.store.createExample(list.id, { response: JSON.stringify({ code: 200, headers: {}, body: '{"stored":true}' }) });
  service.store.createRequest(api.id, { name: 'Create order', method: 'POST', url: '{{base}}/echo/orders', body: `{"note":"$& $' </script>"}` });
  service.store.createRequest(api.id, { name: 'List as array', method: 'GET', url: '{{base}}/echo/list' });
  service.store.createEnvironment(project.id, { name: 'suffix', value: "$&-$'-$1" });
  const edges = service.store.createFolder(project.id, null, 'Edges');
  service.store.createRequest(edges.id, { name: 'Literal value', method: 'GET', url: '{{base}}/echo/{{suffix}}' });
  service.store.createRequest(edges.id, { name: 'Spaced reference', method: 'GET', url: '{{ base }}/x' });
  service.store.createRequest(edges.id, { name: 'Bad address', method: 'GET', url: 'http://[x/y' });
  service.store.createRequest(edges.id, { name: 'Refused', method: 'GET', url: 'http://127.0.0.1:1/x' });
  await fixture.signIn(token, page);
  await page.goto(server.url);
  await page.locator('.vq-workspace-toolbar').waitFor();
}

/** From the workspace toolbar to the generator with the project picked. */
async function openGeneratorWithProject(page: Page) {
  await page.getByRole('button', { name: 'Generate docs' }).click();
  await page.waitForURL(/\/export-docs\?workspace=\d+/);
  await page.getByText('Choose a Project').waitFor();
  await page.locator('.vq-docs-project', { hasText: 'Shop' }).click();
}

async function generateThroughSteps(page: Page, texts: { projectName: string; heroTitle: string; heroDescription: string }) {
  await openGeneratorWithProject(page);
  await fixture.shot('docs-generator-select');
  await page.getByRole('button', { name: 'Next' }).click();

  await page.getByText('Customize Your Docs').waitFor();
  await page.getByLabel('Project Name').fill(texts.projectName);
  await page.getByLabel('Hero Title').fill(texts.heroTitle);
  await page.getByLabel('Hero Description').fill(texts.heroDescription);
  await page.getByRole('button', { name: 'Accent #3b82f6' }).click();
  await fixture.shot('docs-generator-brand');
  await page.getByRole('button', { name: 'Next' }).click();

  await page.getByText('Preview & Export').waitFor();
  await fixture.shot('docs-generator-preview');
  const [download] = await Promise.all([page.waitForEvent('download'), page.getByRole('button', { name: 'Generate Document' }).click()]);
  const file = join(downloads, 'docs.html');
  await download.saveAs(file);
  await page.getByText('Document Fully Generated').waitFor();
  await fixture.shot('docs-generator-done');
  return { file, suggested: download.suggestedFilename() };
}

async function openGenerated(page: Page, file: string) {
  await page.goto(pathToFileURL(file).href);
  await page.waitForFunction(() => document.getElementById('project-title')?.textContent !== 'Loading Hub...');
}

const text = (page: Page, selector: string) => page.locator(selector).first().textContent();

describe('the documentation generator', () => {
  it('walks its four steps into a file that shows hostile data as text and runs none of it', async () => {
    const { session } = fixture;
    const page = session.page;
    await openSeededWorkspace(page);
    const texts = { projectName: hostile('title'), heroTitle: hostile('hero-title'), heroDescription: hostile('hero-desc') };
    const { file } = await generateThroughSteps(page, texts);
    expect(await page.locator('.vq-docs-saved__path').textContent()).toMatch(/-docs\.html$/);

    await openGenerated(page, file);
    await fixture.shot('docs-page-landing');
    // Open every card so each text is drawn.
    for (const link of await page.locator('.side-link').all()) await link.click();
    await fixture.shot('docs-page-reference');

    const shownAs: Array<[string, string]> = [
      ['#project-title', texts.projectName],
      ['#doc-main-title', texts.projectName],
      ['.brand-name', texts.projectName],
      ['#land-config-title', texts.heroTitle],
      ['#land-config-desc', texts.heroDescription],
      ['.tree-group', hostile('group')],
      ['.sw-section-tag', hostile('group')],
      ['.sw-summary', hostile('request-name')],
      ['.m-pill', hostile('method').toUpperCase()],
      ['.sw-path', `{{base}}/echo/${hostile('path')}`],
      ['.param-name', hostile('param')],
    ];
    for (const [selector, expected] of shownAs) expect([selector, await text(page, selector)]).toEqual([selector, expected]);
    expect(await page.title()).toBe(`${texts.projectName} - Vorq Engine`);
    const cards = await page.locator('.env-card').allTextContents();
    expect(cards.some((card) => card.includes(hostile('var-name')) && card.includes(hostile('var-value')))).toBe(true);
    expect(await page.locator('.param-table td', { hasText: hostile('param-desc') }).count()).toBe(1);

    expect(await page.evaluate(() => (window as { __pwned?: string }).__pwned)).toBeUndefined();
    expect(await page.locator('#view-reference script, #view-reference img, #view-landing img').count()).toBe(0);
    expect(echo.trapped).toEqual([]);
    const html = readFileSync(file, 'utf8');
    expect(html.match(/<script/gi)).toHaveLength(1);
  });

  it('sends live requests from the file with test values, the token and the edited body', async () => {
    const { session } = fixture;
    const page = session.page;
    await openSeededWorkspace(page);
    const { file } = await generateThroughSteps(page, { projectName: 'Shop API', heroTitle: 'Shop', heroDescription: 'Orders' });
    await openGenerated(page, file);

    await page.locator('#auth-trigger-btn').click();
    await page.locator('#auth-token-input').fill('  secret-token  ');
    await page.getByRole('button', { name: 'Authorize Core' }).click();
    expect(await page.locator('#auth-trigger-btn').textContent()).toBe('Authorized');

    const list = page.locator('.sw-item', { has: page.locator('.sw-summary', { hasText: /^List orders$/ }) });
    await page.locator('.side-link', { hasText: '/echo/orders' }).first().click();
    expect(await list.getAttribute('class')).toContain('expanded');
    expect(await list.locator('pre[id^="pre-res-"]').textContent()).toBe('{\n  "stored": true\n}');
    await list.getByRole('button', { name: 'Try it out' }).click();
    const inputs = list.locator('.test-input');
    await inputs.nth(0).fill('2');
    await inputs.nth(1).fill('beta');
    await list.getByRole('button', { name: 'Execute Request Node' }).click();
    await expect.poll(() => list.locator('.res-status').textContent()).toMatch(/^200 OK \(\d+ms\)$/);
    const sentList = echo.seen.at(-1)!;
    expect(sentList).toMatchObject({ method: 'GET', url: '/echo/orders?page=2' });
    expect(sentList.headers).toMatchObject({ 'x-tenant': 'beta', authorization: 'Bearer secret-token', 'content-type': 'application/json' });

    const create = page.locator('.sw-item', { has: page.locator('.sw-summary', { hasText: /^Create order$/ }) });
    await create.locator('.sw-head').click();
    // One card open at a time, its link marked; a second click closes it.
    expect(await page.locator('.sw-item.expanded').count()).toBe(1);
    expect(await page.locator('.side-link.on').allTextContents()).toEqual(['POST{{base}}/echo/orders']);
    await create.locator('.sw-head').click();
    expect(await page.locator('.sw-item.expanded, .side-link.on').count()).toBe(0);
    await create.locator('.sw-head').click();
    await create.getByRole('button', { name: 'Try it out' }).click();
    expect(await create.locator('button[id^="btn-try-"]').textContent()).toBe('Cancel Sandbox');
    expect(await create.locator('pre[id^="pre-req-"]').isHidden()).toBe(true);
    await create.getByRole('button', { name: 'Execute Request Node' }).click();
    await expect.poll(() => create.locator('.res-status').textContent()).toMatch(/^200 OK/);
    expect(echo.seen.at(-1)).toMatchObject({ method: 'POST', body: `{"note":"$& $' </script>"}` });

    await create.locator('textarea').fill('{ broken');
    await create.getByRole('button', { name: 'Execute Request Node' }).click();
    await expect.poll(() => create.locator('.res-status').textContent()).toBe('Malformed Input JSON Body');
    expect(await create.locator('pre[id^="pre-res-"]').textContent()).toMatch(/^JSON Parsing Syntax Exception: /);

    const array = page.locator('.sw-item', { has: page.locator('.sw-summary', { hasText: /^List as array$/ }) });
    await array.locator('.sw-head').click();
    await array.getByRole('button', { name: 'Try it out' }).click();
    await array.getByRole('button', { name: 'Execute Request Node' }).click();
    await expect.poll(() => array.locator('.res-status').textContent()).toMatch(/^200 OK/);
    expect(JSON.parse((await array.locator('pre[id^="pre-res-"]').textContent()) ?? '')).toEqual([{ n: 1 }, { n: 2 }]);

    const outcomes: Array<[string, RegExp, RegExp]> = [
      ['Literal value', /^200 OK/, /"url": "\/echo\/\$&-\$'-\$1"/],
      // Left as it is, resolved against the page's own file:// origin, which fetch refuses.
      ['Spaced reference', /^Network Pipeline Failure$/, /^Fetch pipeline system error details: /],
      ['Bad address', /^Invalid URL$/, /^Invalid URL: http:\/\/\[x\/y$/],
      ['Refused', /^Network Pipeline Failure$/, /^Fetch pipeline system error details: /],
    ];
    for (const [name, label, box] of outcomes) {
      const card = page.locator('.sw-item', { has: page.locator('.sw-summary', { hasText: new RegExp(`^${name}$`) }) });
      await card.locator('.sw-head').click();
      await card.getByRole('button', { name: 'Try it out' }).click();
      await card.getByRole('button', { name: 'Execute Request Node' }).click();
      await expect.poll(() => card.locator('.res-status').textContent()).toMatch(label);
      expect([name, await card.locator('pre[id^="pre-res-"]').textContent()]).toEqual([name, expect.stringMatching(box)]);
    }

    await page.locator('#brand-home').click();
    expect(await page.locator('#view-landing').isVisible()).toBe(true);
    expect(await page.locator('#view-reference').isHidden()).toBe(true);
    expect(await page.locator('.side-link.on').count()).toBe(0);
    await page.locator('.side-link').first().click();

    await page.locator('#api-search').fill('no such endpoint');
    expect(await page.locator('.sw-item:visible').count()).toBe(0);
    expect(await page.locator('.side-link:visible').count()).toBe(0);
    expect(await page.locator('.tree-group:visible').count()).toBe(3);
    await page.locator('#api-search').fill('create');
    expect(await page.locator('.sw-item:visible .sw-summary').allTextContents()).toEqual(['Create order']);
  });

  it('draws the generator and the page in the dark scheme too', async () => {
    const { session } = fixture;
    const page = session.page;
    await page.emulateMedia({ colorScheme: 'dark' });
    await openSeededWorkspace(page);
    await openGeneratorWithProject(page);
    await page.getByRole('button', { name: 'Next' }).click();
    await page.getByText('Customize Your Docs').waitFor();
    await fixture.shot('docs-generator-brand-dark');
    await page.getByRole('button', { name: 'Next' }).click();
    await page.getByText('Preview & Export').waitFor();
    await fixture.shot('docs-generator-preview-dark');
    const [download] = await Promise.all([page.waitForEvent('download'), page.getByRole('button', { name: 'Generate Document' }).click()]);
    const file = join(downloads, 'dark.html');
    await download.saveAs(file);
    expect(download.suggestedFilename()).toBe('shop-docs.html');
    await openGenerated(page, file);
    await page.locator('.side-link').first().click();
    await fixture.shot('docs-page-reference-dark');
    expect(await page.evaluate(() => getComputedStyle(document.body).backgroundColor)).toBe('rgb(13, 17, 23)');
  });
});
