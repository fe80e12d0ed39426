/**
 * Two members on one request: the member at the window edits a tab without
 * saving, the other member changes the same record through the service,
 * then the first saves — by the Save button, by Ctrl+S, and by Save & Close
 * when closing the tab. What the service holds afterwards keeps both
 * members' work: the other member's change of a field the first left alone,
 * and the first member's value where both changed one field.
 */
import { writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import type { VorqService } from '../../vorq-service/server.mjs';
import { DesktopApp, sleep } from './harness';
import { startServiceForApp } from './service';

const CONTROL = '\uE009';

type Road = 'button' | 'keys' | 'close';
type Side = 'another field' | 'the same field';
/** What the other member changes of an example with a stored response; the member at the window changes the other part. */
type ExamplePart = 'response' | 'url';

/** A stored response's info as the window saves it. */
const responseInfo = (status: number, message: string) =>
  JSON.stringify({ status, message, headers: { 'content-type': 'application/json' }, timeMs: 3, sizeBytes: 7, contentType: 'application/json' });

interface StoredRequest {
  id: number;
  name: string;
  url: string;
  headers: string;
}

describe('saving a tab beside another member\'s change, in the real window', () => {
  let service: VorqService;
  let app: DesktopApp;
  let otherToken: string;
  let folderId: number;
  const requests = new Map<string, number>();

  beforeAll(async () => {
    service = await startServiceForApp();
    const me = service.createSession('09125550101');
    const other = service.createSession('09125550102');
    otherToken = other.token;
    const workspaceId = service.store.workspaceList(me.member.id).workspaces[0]!.id as number;
    const invitationId = service.store.nextId('invitation');
    service.store.invitations.set(invitationId, {
      id: invitationId,
      workspace_id: workspaceId,
      mobile: other.member.mobile,
      status: 'accepted',
      created_at: service.store.now(),
    });
    const project = service.store.createProject(workspaceId, { name: 'Shop' });
    folderId = service.store.createFolder(project.id, null, 'Orders').id as number;
    const headers = JSON.stringify([{ key: 'X-Team', value: 'one', disabled: false, order: 1, status: 1 }]);
    for (const road of ['button', 'keys', 'close'] as const) {
      for (const side of ['another field', 'the same field'] as const) {
        const name = `${road} ${side}`;
        const record = service.store.createRequest(folderId, { name, url: 'http://127.0.0.1:9/orders', headers });
        requests.set(name, record.id as number);
      }
    }
    const withExample = service.store.createRequest(folderId, { name: 'With example', url: 'http://127.0.0.1:9/x' });
    const example = service.store.createExample(withExample.id, {
      name: 'Created',
      url: 'http://127.0.0.1:9/x',
      body_type: 'json',
      body: '{"n": 1}',
    });
    requests.set('With example', withExample.id as number);
    requests.set('example', example.id as number);
    for (const part of ['response', 'url'] as const) {
      const holder = service.store.createRequest(folderId, { name: `Answer ${part}`, url: 'http://127.0.0.1:9/a' });
      const answered = service.store.createExample(holder.id, {
        name: `Answered ${part}`,
        url: 'http://127.0.0.1:9/a',
        response: '{"n":1}',
        response_info: responseInfo(200, 'OK'),
      });
      requests.set(`Answer ${part}`, holder.id as number);
      requests.set(`Answered ${part}`, answered.id as number);
    }

    app = await DesktopApp.launch();
    await app.setWindowRect(1400, 900);
    await app.waitFor(() => document.readyState === 'complete');
    await app.showWorkspaceAs(me.token, workspaceId);
    await clickText('.vq-tree-row', 'Shop');
    await clickText('.vq-tree-row', 'Orders');
    const channel = `private-workspace.${workspaceId}`;
    for (let tries = 0; !service.realtime.sockets().some((socket) => socket.channels.includes(channel)); tries++) {
      if (tries > 600) throw new Error('the window never joined the workspace channel');
      await sleep(100);
    }
  });
  afterAll(async () => {
    await app?.quit();
    await service?.close();
  });

  /** Clicks the first element of `css` whose trimmed text is `text`, once it is there. */
  async function clickText(css: string, text: string): Promise<void> {
    const click = (selector: string, label: string) => {
      const match = [...document.querySelectorAll<HTMLElement>(selector)].find(
        (element) => !(element as HTMLButtonElement).disabled && element.textContent?.trim() === label,
      );
      match?.click();
      return match !== undefined;
    };
    for (let tries = 0; !(await app.execute(click, css, text)); tries++) {
      if (tries > 600) throw new Error(`"${text}" never shown`);
      await sleep(100);
    }
  }

  const fieldValue = (css: string) => app.execute((selector: string) => document.querySelector<HTMLInputElement>(selector)?.value ?? null, css);

  async function waitForValue(css: string, value: string): Promise<void> {
    await expect.poll(() => fieldValue(css), { timeout: 60_000 }).toBe(value);
  }

  async function asOtherMember(path: string, fields: object): Promise<void> {
    const response = await fetch(`${service.apiBaseUrl}${path}`, {
      method: 'PATCH',
      headers: { 'Content-Type': 'application/json', Authorization: `Bearer ${otherToken}` },
      body: JSON.stringify(fields),
    });
    expect(response.status).toBe(200);
  }

  const tabTitles = () => app.execute(() => [...document.querySelectorAll('.vq-tab__title')].map((title) => title.textContent));

  async function save(road: Road, title: string): Promise<void> {
    if (road === 'button') {
      await clickText('.vq-request-bar button', 'Save');
    } else if (road === 'keys') {
      await app.pressKeys(CONTROL, 's');
    } else {
      await app.execute((label: string) => document.querySelector<HTMLElement>(`[aria-label="${label}"]`)!.click(), `Close ${title}`);
      await clickText('[role="dialog"] button', 'Save & Close');
      await expect.poll(tabTitles, { timeout: 30_000 }).not.toContain(title);
    }
  }

  const stored = (id: number) => ({ ...(service.store.requests.get(id) as StoredRequest) });
  const headerValue = (record: StoredRequest) => (JSON.parse(record.headers) as Array<{ value: string }>)[0]?.value;

  it.each([
    ['button', 'another field'],
    ['button', 'the same field'],
    ['keys', 'another field'],
    ['keys', 'the same field'],
    ['close', 'another field'],
    ['close', 'the same field'],
  ] as Array<[Road, Side]>)('saved by %s after the other member changed %s', async (road, side) => {
    const name = `${road} ${side}`;
    const id = requests.get(name)!;
    await clickText('.vq-tree-row .vq-tree-name', name);
    await waitForValue('input[aria-label="Request name"]', name);
    await waitForValue('input[aria-label="URL"]', 'http://127.0.0.1:9/orders');

    // Mine: the URL, typed and not saved.
    await app.typeInto('input[aria-label="URL"]', '/mine');
    await waitForValue('input[aria-label="URL"]', 'http://127.0.0.1:9/orders/mine');

    // Theirs: a new name and header value, and in the second case the URL too.
    const renamed = `${name} renamed`;
    await asOtherMember(`/folder/${folderId}/requests/${id}`, {
      name: renamed,
      headers: JSON.stringify([{ key: 'X-Team', value: 'two', disabled: false, order: 1, status: 1 }]),
      ...(side === 'the same field' ? { url: 'http://127.0.0.1:9/theirs' } : {}),
    });
    // The tab follows the name, in its title and its name field; the URL stays mine.
    await expect.poll(tabTitles, { timeout: 60_000 }).toContain(renamed);
    await waitForValue('input[aria-label="Request name"]', renamed);
    expect(await fieldValue('input[aria-label="URL"]')).toBe('http://127.0.0.1:9/orders/mine');
    expect(await app.execute(() => document.querySelector('.vq-unsaved-badge') !== null)).toBe(true);
    if (process.env.VORQ_E2E_SCREENSHOTS) writeFileSync(join(process.env.VORQ_E2E_SCREENSHOTS, `save-beside-others-${road}.png`), await app.screenshot());

    await save(road, renamed);
    await expect.poll(() => stored(id).url, { timeout: 30_000 }).toBe('http://127.0.0.1:9/orders/mine');
    const after = stored(id);
    expect({ name: after.name, url: after.url, header: headerValue(after) }).toEqual({
      name: renamed,
      url: 'http://127.0.0.1:9/orders/mine',
      header: 'two',
    });
    if (road !== 'close') {
      // Saved: the tab is clean and shows what the service holds.
      await expect.poll(() => app.execute(() => document.querySelector('.vq-unsaved-badge') === null), { timeout: 30_000 }).toBe(true);
    }
  });

  /** Opens an example's tab from the tree, its request's row expanded first. */
  async function openExample(requestName: string, exampleName: string): Promise<void> {
    await clickText('.vq-tree-row .vq-tree-name', requestName);
    await app.execute((name: string) => {
      const row = [...document.querySelectorAll('.vq-tree-row')].find((element) => element.textContent?.includes(name));
      row?.querySelector<HTMLElement>('button[aria-label="Expand"]')?.click();
    }, requestName);
    await clickText('.vq-tree-row .vq-tree-name', exampleName);
  }

  it('an example tab saved after the other member renamed the example and changed its body keeps both', async () => {
    const requestId = requests.get('With example')!;
    const exampleId = requests.get('example')!;
    await openExample('With example', 'Created');
    await waitForValue('input[aria-label="Request name"]', 'Created');
    await app.typeInto('input[aria-label="URL"]', '/mine');
    await waitForValue('input[aria-label="URL"]', 'http://127.0.0.1:9/x/mine');

    await asOtherMember(`/request/${requestId}/examples/${exampleId}`, { name: 'Created by them', body: '{"n": 2}' });
    await expect.poll(tabTitles, { timeout: 60_000 }).toContain('Created by them');
    await waitForValue('input[aria-label="Request name"]', 'Created by them');

    await clickText('.vq-request-bar button', 'Save');
    await expect
      .poll(() => (service.store.examples.get(exampleId) as { url: string }).url, { timeout: 30_000 })
      .toBe('http://127.0.0.1:9/x/mine');
    const example = service.store.examples.get(exampleId) as { name: string; body: string };
    expect({ name: example.name, body: JSON.parse(example.body) }).toEqual({ name: 'Created by them', body: { n: 2 } });
  });

  it.each([
    ['response', { url: 'http://127.0.0.1:9/a/mine', body: { n: 2 }, status: 201 }],
    ['url', { url: 'http://127.0.0.1:9/theirs', body: { n: 1 }, status: 404 }],
  ] as Array<[ExamplePart, { url: string; body: unknown; status: number }]>)(
    'an example tab saved after the other member changed its %s keeps both members\' parts',
    async (part, expected) => {
      const requestId = requests.get(`Answer ${part}`)!;
      const exampleId = requests.get(`Answered ${part}`)!;
      await openExample(`Answer ${part}`, `Answered ${part}`);
      await waitForValue('input[aria-label="Request name"]', `Answered ${part}`);
      await waitForValue('input[aria-label="HTTP status code"]', '200');

      if (part === 'response') {
        await app.typeInto('input[aria-label="URL"]', '/mine');
        await waitForValue('input[aria-label="URL"]', 'http://127.0.0.1:9/a/mine');
        await asOtherMember(`/request/${requestId}/examples/${exampleId}`, { response: '{"n":2}', response_info: responseInfo(201, 'Created') });
        // Their response shows beside my URL.
        await waitForValue('input[aria-label="HTTP status code"]', '201');
        expect(await fieldValue('input[aria-label="URL"]')).toBe('http://127.0.0.1:9/a/mine');
      } else {
        await app.execute(() => document.querySelector<HTMLElement>('button[aria-label="Set status 404 Not Found"]')!.click());
        await waitForValue('input[aria-label="HTTP status code"]', '404');
        await asOtherMember(`/request/${requestId}/examples/${exampleId}`, { url: 'http://127.0.0.1:9/theirs' });
        await waitForValue('input[aria-label="URL"]', 'http://127.0.0.1:9/theirs');
        expect(await fieldValue('input[aria-label="HTTP status code"]')).toBe('404');
      }
      expect(await app.execute(() => document.querySelector('.vq-unsaved-badge') !== null)).toBe(true);
      if (process.env.VORQ_E2E_SCREENSHOTS) {
        writeFileSync(join(process.env.VORQ_E2E_SCREENSHOTS, `save-beside-others-example-${part}.png`), await app.screenshot());
      }

      await clickText('.vq-request-bar button', 'Save');
      const held = () => {
        const example = service.store.examples.get(exampleId) as { url: string; response: string; response_info: string };
        return { url: example.url, body: JSON.parse(example.response), status: JSON.parse(example.response_info).status };
      };
      await expect.poll(held, { timeout: 30_000 }).toEqual(expected);
      await expect.poll(() => app.execute(() => document.querySelector('.vq-unsaved-badge') === null), { timeout: 30_000 }).toBe(true);
    },
  );
});
