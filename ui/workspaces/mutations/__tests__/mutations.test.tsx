import { QueryClient, QueryClientProvider } from '@tanstack/react-query';
import { renderHook, waitFor } from '@testing-library/react';
import type { ReactNode } from 'react';
import { afterAll, beforeAll, beforeEach, describe, expect, it } from 'vitest';
import { startVorqService, type VorqService } from '../../../../tests/vorq-service/server.mjs';
import * as examples from '../exampleMutations';
import * as folders from '../folderMutations';
import * as session from '../../service/memberSession';
import { serviceQueries } from '../../service/queries';
import * as requests from '../requestMutations';
import { createServiceClient, setServiceClient } from '../../service/serviceClient';
import * as lookups from '../../tree/model/treeLookups';
import * as api from '../../service/workspaceApi';

let service: VorqService;
let workspaceId: number;
let token: string;

beforeAll(async () => {
  service = await startVorqService({ log: () => {} });
  setServiceClient(createServiceClient(service.apiBaseUrl));
  ({ token } = service.createSession('09120000030'));
  workspaceId = [...service.store.workspaces.values()].at(-1)!.id;
  const project = service.store.createProject(workspaceId, { name: 'API' });
  const folder = service.store.createFolder(project.id, null, 'Users');
  service.store.createFolder(project.id, null, 'Orders');
  const request = service.store.createRequest(folder.id, { name: 'List', auth_type: 'bearer_token', auth: '{"token":"t"}' });
  service.store.createExample(request.id, { name: 'OK' });
});
afterAll(async () => {
  setServiceClient(null);
  await service.close();
});

let cache: QueryClient;
beforeEach(async () => {
  localStorage.setItem('memberSession', JSON.stringify({ member_token: token }));
  session.resetSessionExpiry();
  cache = new QueryClient({ defaultOptions: { queries: { retry: false } } });
  cache.setQueryData(serviceQueries.workspace(workspaceId).queryKey, await api.fetchWorkspaceDetail(workspaceId));
});

function render<T>(hook: () => T) {
  const wrapper = ({ children }: { children: ReactNode }) => <QueryClientProvider client={cache}>{children}</QueryClientProvider>;
  return renderHook(hook, { wrapper }).result;
}

const tree = () => cache.getQueryData(serviceQueries.workspace(workspaceId).queryKey)!;
const folderNamed = (name: string) => tree().projects[0]!.folders.find((folder) => folder.name === name)!;

describe('request mutations', () => {
  it.each([0, -3, 2.5])('refuses request id %o before any call', async (requestId) => {
    const update = render(() => requests.useUpdateRequest(workspaceId));
    await expect(update.current.mutateAsync({ folderId: 1, requestId, fields: { name: 'x' } })).rejects.toThrow(
      'Invalid request id — re-open the request from the sidebar.',
    );
  });

  it('saves a commented body and keeps the sent authorisation when the reply drops it', async () => {
    const users = folderNamed('Users');
    const saved = users.requests[0]!;
    service.addRule({
      method: 'PATCH',
      path: '/requests/\\d+$',
      status: 200,
      body: { status: true, data: { id: saved.id, folder_id: users.id, name: 'Listed', body: '{"a":1}', auth_type: 'bearer_token', auth: '' } },
      times: 1,
    });
    const update = render(() => requests.useUpdateRequest(workspaceId));
    const body = '{\n  // note\n  "a": 1\n}';
    await update.current.mutateAsync({
      folderId: users.id,
      requestId: saved.id,
      fields: { name: 'Listed', body, auth_type: 'bearer_token', auth: '{"token":"t2"}', auth_send: 'header' },
    });
    const { request } = lookups.findRequestWithFolder(tree(), saved.id)!;
    expect(request).toMatchObject({ name: 'Listed', body, auth: '{"token":"t2"}' });
  });

  it('moves a request to the folder it was sent to and drops its cached examples', async () => {
    const users = folderNamed('Users');
    const orders = folderNamed('Orders');
    const saved = users.requests[0]!;
    cache.setQueryData(serviceQueries.example(saved.id, 1).queryKey, { id: 1, url: '' });
    const update = render(() => requests.useUpdateRequest(workspaceId));
    await update.current.mutateAsync({ folderId: users.id, requestId: saved.id, fields: { folder_id: orders.id } });
    expect(lookups.findRequestWithFolder(tree(), saved.id)!.folderId).toBe(orders.id);
    expect(cache.getQueryState(serviceQueries.example(saved.id, 1).queryKey)?.isInvalidated).toBe(true);
  });

  it('fails without a workspace before any call', async () => {
    const create = render(() => requests.useCreateRequest(null));
    await expect(create.current.mutateAsync({ folderId: 1, record: {} })).rejects.toThrow('No workspace selected');
  });
});

it('adds a created folder to the cached tree from the reply', async () => {
  const create = render(() => folders.useCreateChildFolder(workspaceId));
  const parent = folderNamed('Orders');
  await create.current.mutateAsync({ folderId: parent.id, name: 'Archive' });
  expect(folderNamed('Orders').children.map((child) => child.name)).toEqual(['Archive']);
});

it('updates an example in the tree and in its detail entry', async () => {
  const { request, folderId } = lookups.findRequestWithFolder(tree(), [...service.store.requests.keys()][0])!;
  expect(folderId).toBeDefined();
  const example = request.examples[0]!;
  const update = render(() => examples.useUpdateExample(workspaceId));
  await update.current.mutateAsync({ requestId: request.id, exampleId: example.id, fields: { name: 'Renamed' } });
  expect(lookups.findRequestWithFolder(tree(), request.id)!.request.examples[0]!.name).toBe('Renamed');
  expect(cache.getQueryData(serviceQueries.example(request.id, example.id).queryKey)).toMatchObject({ name: 'Renamed' });
});

it('ends the session with the notice when the service answers 401', async () => {
  const { useSessionExpiredStore } = await import('../../service/sessionExpiredStore');
  service.addRule({ path: '^/workspaces/\\d+$', status: 401, times: 1 });
  const error = await api.fetchWorkspaceDetail(workspaceId).catch((e: unknown) => e);
  expect(error).toMatchObject({ httpStatus: 401 });
  await waitFor(() => expect(useSessionExpiredStore.getState().isOpen).toBe(true));
  expect(session.hasMemberSession()).toBe(false);
});
