import { describe, expect, it } from 'vitest';
import { existsSync, mkdirSync, mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { DesktopApp } from './harness';

const dataDir = (home: string) => join(home, '.local/share/com.vorq.desktop');

function logLine(url: string, status: number): string {
  return JSON.stringify({
    timestampUtc: '2024-05-01T09:30:00+00:00', method: 'GET', url, status, statusText: 'OK', timeMs: 1.5,
    sizeBytes: 2, clientIp: null, userId: 'u-1', userLabel: 'Ann', useProxy: false, error: null,
  });
}

describe('the two local stores in the real window', () => {
  it('loads after a restart the response-display entry set before it', async () => {
    const home = mkdtempSync(join(tmpdir(), 'vorq-e2e-stores-'));
    const entry = {
      response: null,
      errorMessage: 'NetworkError: error sending request',
      failedRequest: { method: 'GET', url: 'http://127.0.0.1:9/' },
      cancelled: false,
    };
    try {
      const first = await DesktopApp.launch({ home });
      expect(await first.invoke('set_response_display_cmd', { key: 'tab:1', entry })).toEqual({ ok: null });
      await first.quit();

      const second = await DesktopApp.launch({ home });
      expect(await second.invoke('load_response_display_store_cmd')).toEqual({
        ok: { order: ['tab:1'], entries: { 'tab:1': entry } },
      });
      await second.quit();
    } finally {
      rmSync(home, { recursive: true, force: true });
    }
  });

  it('lists the request log newest first and clears it', async () => {
    const home = mkdtempSync(join(tmpdir(), 'vorq-e2e-stores-'));
    const logFile = join(dataDir(home), 'request_logs.jsonl');
    mkdirSync(dataDir(home), { recursive: true });
    writeFileSync(logFile, `${logLine('http://a.test/', 200)}\nnot a log line\n${logLine('http://b.test/', 404)}\n`);
    try {
      const app = await DesktopApp.launch({ home });
      const listed = await app.invoke<{ url: string; status: number }[]>('get_request_logs', { limit: 10 });
      expect(listed.ok?.map((item) => [item.url, item.status])).toEqual([['http://b.test/', 404], ['http://a.test/', 200]]);

      expect(await app.invoke('clear_request_logs_cmd')).toEqual({ ok: null });
      expect(existsSync(logFile)).toBe(false);
      expect(await app.invoke('get_request_logs')).toEqual({ ok: [] });
      await app.quit();
    } finally {
      rmSync(home, { recursive: true, force: true });
    }
  });
});
