import { QueryClient, QueryClientProvider } from '@tanstack/react-query';
import { fireEvent, screen, waitFor, within } from '@testing-library/react';
import { afterAll, afterEach, beforeAll, beforeEach, describe, expect, it } from 'vitest';
import { startVorqService, type VorqService } from '../../../tests/vorq-service/server.mjs';
import { renderWithKit } from '../../kit/testing/renderWithKit';
import { installFakeBridge, responseInfo } from '../../platform/testing/fakeBridge';
import { DISABLED_ENVIRONMENTS_KEY } from '../environments/disabledEnvironments';
import { serviceQueries } from '../service/queries';
import { normalizeWorkspace, type Workspace } from '../service/records';
import { createServiceClient, setServiceClient } from '../service/serviceClient';
import * as api from '../service/workspaceApi';
import { AutoRequestRunner } from './AutoRequestRunner';
import { historyKey } from './runHistory';

let service: VorqService;
let token: string;
let workspaceId: number;
let shop: number;
let billing: number;

beforeAll(async () => {
  service = await startVorqService({ log: () => {} });
  setServiceClient(createServiceClient(service.apiBaseUrl));
  ({ token } = service.createSession('09120000077'));
  workspaceId = [...service.store.workspaces.values()].at(-1)!.id;
  const { store } = service;
  shop = store.createProject(workspaceId, { name: 'Shop' }).id;
  store.createEnvironment(shop, { name: 'token', value: 'shop-token' });
  const carts = store.createFolder(shop, null, 'Carts');
  store.createRequest(carts.id, { name: 'List carts', method: 'GET', url: 'http://shop.test/carts', auth_type: 'bearer_token', auth: '{"token":"{{token}}"}' });
  billing = store.createProject(workspaceId, { name: 'Billing' }).id;
  store.createEnvironment(billing, { name: 'token', value: 'billing-token' });
  const region = store.createEnvironment(billing, { name: 'region', value: 'eu' });
  const invoices = store.createFolder(billing, null, 'Invoices');
  store.createRequest(invoices.id, {
    name: 'List invoices',
    method: 'GET',
    url: 'http://billing.test/{{region}}/invoices',
    auth_type: 'bearer_token',
    auth: '{"token":"{{token}}"}',
  });
  store.createRequest(invoices.id, { name: 'Broken', method: 'GET', url: 'http://billing.test/fail' });
  store.createProject(workspaceId, { name: 'Empty' });
  localStorage.setItem(DISABLED_ENVIRONMENTS_KEY, JSON.stringify({ [workspaceId]: { [billing]: [region.id] } }));
});
afterAll(async () => {
  setServiceClient(null);
  await service.close();
});

let cache: QueryClient;
let tree: Workspace;
beforeEach(async () => {
  localStorage.setItem('memberSession', JSON.stringify({ member_token: token }));
  cache = new QueryClient({ defaultOptions: { queries: { retry: false } } });
  tree = normalizeWorkspace(await api.fetchWorkspaceDetail(workspaceId))!;
  cache.setQueryData(serviceQueries.workspace(workspaceId).queryKey, tree);
});
afterEach(() => {
  delete window.__VORQ_INTERNALS__;
});

function renderRunner() {
  return renderWithKit(
    <QueryClientProvider client={cache}>
      <AutoRequestRunner isOpen workspace={tree} workspaceId={workspaceId} onClose={() => {}} />
    </QueryClientProvider>,
  );
}

const rowOf = (name: string) => screen.getByText(name).closest('li')!;
const chipOf = (name: string) => rowOf(name).querySelector('.vq-run-chip')!.textContent;

async function pick(project: string) {
  fireEvent.click(screen.getByLabelText('Project', { selector: 'input' }));
  fireEvent.click(await screen.findByRole('option', { name: project }));
}

describe('AutoRequestRunner', () => {
  it('runs the picked project with its own enabled variables, saves examples, and shows the results again when reopened', async () => {
    const bridge = installFakeBridge(({ cmd, args }) => {
      if (cmd !== 'send_http_request') return null;
      if (String(args.url).endsWith('/fail')) throw 'error sending request for url (http://billing.test/fail)';
      return { ...responseInfo(503, '{"down":true}'), statusText: 'Service Unavailable' };
    });
    const view = renderRunner();
    await pick('Billing');
    expect(screen.getByText('0/2 completed')).toBeInTheDocument();
    fireEvent.click(screen.getByRole('button', { name: 'Run all' }));
    expect(await screen.findByText('Auto request run finished')).toBeInTheDocument();

    const sends = bridge.calls.filter((call) => call.cmd === 'send_http_request');
    expect(sends.map((call) => [call.args.url, call.args.headers.authorization, call.args.logRequest])).toEqual([
      ['http://billing.test/{{region}}/invoices', 'Bearer billing-token', true],
      ['http://billing.test/fail', undefined, true],
    ]);
    expect(chipOf('List invoices')).toBe('503');
    expect(within(rowOf('Broken')).getByText('Request failed')).toBeInTheDocument();
    expect(screen.getByText('2/2 completed')).toBeInTheDocument();
    expect(screen.getByText('100%')).toBeInTheDocument();
    const saved = [...service.store.examples.values()].filter((example) => example.name === 'List invoices — 503');
    expect(saved).toHaveLength(1);

    view.unmount();
    renderRunner();
    await pick('Billing');
    expect(chipOf('List invoices')).toBe('503');
    expect(chipOf('Broken')).toBe('failed');
  });

  it('shows a row left running by a reload as idle', async () => {
    localStorage.setItem(
      historyKey(workspaceId, shop),
      JSON.stringify([{ requestId: tree.projects.find((p) => p.id === shop)!.folders[0]!.requests[0]!.id, status: 'running' }]),
    );
    renderRunner();
    await pick('Shop');
    expect(chipOf('List carts')).toBe('idle');
    expect(screen.getByText('0/1 completed')).toBeInTheDocument();
  });

  it('offers nothing to run in a project without folders', async () => {
    renderRunner();
    await pick('Empty');
    expect(screen.getByText('No requests in this project.')).toBeInTheDocument();
    expect(screen.getByRole('button', { name: 'Run all' })).toBeDisabled();
    expect(screen.getByRole('button', { name: 'Stop' })).toBeDisabled();
  });
});
