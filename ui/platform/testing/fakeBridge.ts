import { vi } from 'vitest';

export interface BridgeCall {
  cmd: string;
  args: Record<string, any>;
}

/**
 * Installs a stand-in for the desktop shell's bridge. `answer` gets each
 * command call and returns its value, or throws the command's error text.
 */
export function installFakeBridge(answer: (call: BridgeCall) => unknown | Promise<unknown>) {
  const calls: BridgeCall[] = [];
  const invoke = vi.fn(async (cmd: string, payload: string) => {
    const call = { cmd, args: JSON.parse(payload) as Record<string, any> };
    calls.push(call);
    return JSON.stringify((await answer(call)) ?? null);
  });
  window.__VORQ_INTERNALS__ = { invoke, channels: new Map(), events: new Map(), nextId: () => 1 };
  return { calls, remove: () => delete window.__VORQ_INTERNALS__ };
}

/** A `ResponseInfo` as `send_http_request` answers it. */
export function responseInfo(status: number, body: string, contentType = 'application/json') {
  return { status, statusText: '', body, contentType, timeMs: 1, sizeBytes: body.length, headers: {} };
}
