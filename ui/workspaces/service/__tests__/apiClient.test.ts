import { afterAll, afterEach, beforeAll, describe, expect, it, vi } from 'vitest';
import { startVorqService, type VorqService } from '../../../../tests/vorq-service/server.mjs';
import { useAppSettingsStore } from '../../../kit/settings/appSettingsStore';
import { createApiClient, type ApiClientConfig } from '../apiClient';
import { HttpClientError } from '../../../platform';
import { installFakeBridge, responseInfo } from '../../../platform/testing/fakeBridge';

function config(overrides: Partial<ApiClientConfig> = {}): ApiClientConfig {
  return {
    desktop: true,
    baseUrl: 'http://127.0.0.1:9/api/users/',
    readToken: () => 'tok',
    useSystemProxy: () => useAppSettingsStore.getState().useSystemProxyForApp,
    onUnauthorized: () => {},
    ...overrides,
  };
}

describe('desktop road', () => {
  afterEach(() => {
    delete window.__VORQ_INTERNALS__;
    useAppSettingsStore.getState().setUseSystemProxyForApp(false);
  });

  it('sends through send_http_request, unlogged, with the proxy setting of the moment', async () => {
    const bridge = installFakeBridge(() => responseInfo(200, '{"status":true}'));
    const client = createApiClient(config());
    await client.post('/workspaces', { name: 'W' });
    useAppSettingsStore.getState().setUseSystemProxyForApp(true);
    await client.get('workspaces');

    const [first, second] = bridge.calls;
    expect(first).toMatchObject({
      cmd: 'send_http_request',
      args: {
        method: 'POST',
        url: 'http://127.0.0.1:9/api/users/workspaces',
        body: '{"name":"W"}',
        multipartParts: null,
        useSystemProxy: false,
        logRequest: false,
        headers: { 'Content-Type': 'application/json', Authorization: 'Bearer tok' },
      },
    });
    expect(second!.args).toMatchObject({ method: 'GET', body: null, useSystemProxy: true, logRequest: false });
    expect(first!.args.requestId).not.toBe(second!.args.requestId);
  });

  it('keeps the text of a JSON reply that does not parse', async () => {
    installFakeBridge(() => responseInfo(200, '{broken', 'APPLICATION/JSON; charset=UTF-8'));
    await expect(createApiClient(config()).get('/x')).resolves.toMatchObject({ data: '{broken' });
  });

  it('with ignoreSuccessBody leaves a successful reply unread but still reads a failed one', async () => {
    installFakeBridge(() => responseInfo(200, '{"status":true,"data":{"huge":"tree"}}'));
    await expect(createApiClient(config()).post('/import', '{}', { ignoreSuccessBody: true })).resolves.toMatchObject({ status: 200, data: null });
    installFakeBridge(() => responseInfo(422, '{"status":false,"message":"Not a collection."}'));
    const error = (await createApiClient(config()).post('/import', '{}', { ignoreSuccessBody: true }).catch((e: unknown) => e)) as HttpClientError;
    expect(error.response?.data).toEqual({ status: false, message: 'Not a collection.' });
  });

  it('sends a body given as a blob of UTF-8 JSON as its text', async () => {
    const bridge = installFakeBridge(() => responseInfo(200, '{}'));
    const text = '{"name":"Grüße 👋🏽 你好"}';
    await createApiClient(config()).post('/import', new Blob([text]));
    expect(bridge.calls[0]!.args.body).toBe(text);
  });

  it('adds no Authorization header without a token', async () => {
    const bridge = installFakeBridge(() => responseInfo(200, '{}'));
    await createApiClient(config({ readToken: () => null })).get('/x');
    expect(bridge.calls[0]!.args.headers).not.toHaveProperty('Authorization');
  });

  it('fails a 401 with the reply attached after reporting the path', async () => {
    installFakeBridge(() => responseInfo(401, '{"status":false,"message":"Unauthenticated."}'));
    const onUnauthorized = vi.fn();
    const error = await createApiClient(config({ onUnauthorized })).get('/workspaces').catch((e: unknown) => e);
    expect(onUnauthorized).toHaveBeenCalledWith('/workspaces');
    expect(error).toBeInstanceOf(HttpClientError);
    expect((error as HttpClientError).message).toBe('Request failed with status code 401');
    expect((error as HttpClientError).response?.data).toEqual({ status: false, message: 'Unauthenticated.' });
  });

  it('passes a rejected command on as its bare text', async () => {
    installFakeBridge(() => {
      throw 'NetworkError: connection refused';
    });
    await expect(createApiClient(config()).get('/x')).rejects.toBe('NetworkError: connection refused');
  });
});

describe('browser road against the stand-in service', () => {
  let service: VorqService;
  beforeAll(async () => {
    service = await startVorqService({ log: () => {}, testControls: true });
  });
  afterAll(() => service.close());

  it('sends the bearer token and reads the JSON reply', async () => {
    const { token } = service.createSession('09120000010');
    const client = createApiClient(config({ desktop: false, baseUrl: service.apiBaseUrl, readToken: () => token }));
    const reply = await client.get('/userInfo');
    expect(reply.status).toBe(200);
    expect(reply.data).toMatchObject({ status: true, data: { mobile: '09120000010' } });
  });

  it('with ignoreSuccessBody drops a large successful reply unread, and the service serves on', async () => {
    const { token, member } = service.createSession('09120000011');
    const workspaceId = service.store.workspaceList(member.id).workspaces[0]!.id;
    const client = createApiClient(config({ desktop: false, baseUrl: service.apiBaseUrl, readToken: () => token }));
    const text = JSON.stringify({ info: { name: 'Big' }, item: [{ name: 'x', request: { url: 'https://a.test', body: { mode: 'raw', raw: 'y'.repeat(4_000_000) } } }] });
    const reply = await client.post(`/workspace/${workspaceId}/import`, text, { ignoreSuccessBody: true });
    expect(reply).toMatchObject({ status: 200, data: null });
    const posted = (await (await fetch(`${service.origin}/__control/last-import`)).json()) as { text: string };
    expect(posted.text).toBe(text);
    await expect(client.get('/userInfo')).resolves.toMatchObject({ status: 200 });
  });

  it('reports a 401 path and fails with the reply', async () => {
    const onUnauthorized = vi.fn();
    const client = createApiClient(config({ desktop: false, baseUrl: service.apiBaseUrl, readToken: () => 'forged', onUnauthorized }));
    const error = (await client.get('/workspaces').catch((e: unknown) => e)) as HttpClientError;
    expect(onUnauthorized).toHaveBeenCalledWith('/workspaces');
    expect(error.response?.status).toBe(401);
  });

  it('fails without a reply when the service is unreachable', async () => {
    service.addRule({ path: '^/appVersions$', drop: true, times: 1 });
    const client = createApiClient(config({ desktop: false, baseUrl: service.apiBaseUrl }));
    const error = (await client.get('/appVersions').catch((e: unknown) => e)) as HttpClientError;
    expect(error).toBeInstanceOf(HttpClientError);
    expect(error.code).toBe('ERR_NETWORK');
    expect(error.response).toBeUndefined();
  });
});
