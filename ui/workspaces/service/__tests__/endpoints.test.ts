import { describe, expect, it } from 'vitest';
import { readEndpoints } from '../endpoints';

describe('realtime TLS setting', () => {
  it.each([
    [{}, false],
    [{ VITE_REALTIME_HOST: 'localhost' }, false],
    [{ VITE_REALTIME_HOST: 'realtime.example.org' }, true],
    [{ VITE_REALTIME_HOST: 'realtime.example.org', VITE_REALTIME_USE_TLS: 'false' }, false],
    [{ VITE_REALTIME_HOST: '127.0.0.1', VITE_REALTIME_USE_TLS: 'true' }, true],
  ])('%j uses TLS: %s', (env, useTls) => {
    expect(readEndpoints(env).realtimeUseTls).toBe(useTls);
  });
});

describe('default service origin', () => {
  it.each([
    [{}, 'http://127.0.0.1:8787'],
    [{ VITE_API_BASE_URL: 'https://service.example.org/api/users' }, 'https://service.example.org'],
    [{ VITE_API_BASE_URL: '/api/users' }, 'http://127.0.0.1:8787'],
    [{ VITE_DEFAULT_API_ORIGIN: ' http://127.0.0.1:9000 ' }, 'http://127.0.0.1:9000'],
  ])('%j gives %s', (env, origin) => {
    expect(readEndpoints(env).defaultApiOrigin).toBe(origin);
  });
});
