import { afterEach, describe, expect, it, vi } from 'vitest';
import { clearRequestLogs, fetchRequestLogs, setRequestLogUser } from './requestLogCommands';

function installBridge(answer: (cmd: string, payload: string) => Promise<string>) {
  const invoke = vi.fn(answer);
  window.__VORQ_INTERNALS__ = { invoke, channels: new Map(), events: new Map(), nextId: () => 1 };
  return invoke;
}

afterEach(() => {
  delete window.__VORQ_INTERNALS__;
});

describe('request-log commands', () => {
  it('call the back end by name with their arguments', async () => {
    const invoke = installBridge(async (cmd) => (cmd === 'get_request_logs' ? '[]' : 'null'));
    await expect(fetchRequestLogs()).resolves.toEqual([]);
    await fetchRequestLogs(150);
    await clearRequestLogs();
    await setRequestLogUser(null, null);
    await setRequestLogUser('+989121234567', 'Sara');
    expect(invoke.mock.calls).toEqual([
      ['get_request_logs', '{"limit":100}'],
      ['get_request_logs', '{"limit":150}'],
      ['clear_request_logs_cmd', '{}'],
      ['set_request_log_user_cmd', '{"userId":null,"userLabel":null}'],
      ['set_request_log_user_cmd', '{"userId":"+989121234567","userLabel":"Sara"}'],
    ]);
  });

  it('pass a failure on as the bare error text', async () => {
    installBridge(async () => {
      throw new Error('Failed to clear request logs: permission denied');
    });
    await expect(clearRequestLogs()).rejects.toBe('Failed to clear request logs: permission denied');
  });
});
