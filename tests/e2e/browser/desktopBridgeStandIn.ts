/**
 * A desktop bridge for a Chromium page: the page believes it runs in the
 * desktop shell. The service calls the shell would make go out through the
 * page's own fetch; the version, the updater and the Downloads folder answer
 * from `window.__bridgeStandIn`, which a test changes with `page.evaluate`.
 */
import type { Page } from 'playwright-core';

export interface BridgeStandInState {
  /** `/appVersions` calls fail at the transport, as an unreachable service would. */
  failVersions: boolean;
  /** What the updater's check answers; a text is thrown as its failure. */
  updateCheck: unknown;
  /** The channel of the running download-and-install, once one started. */
  installChannel: number | null;
  /** Every command name called, in order. */
  commands: string[];
}

declare global {
  interface Window {
    __bridgeStandIn: BridgeStandInState;
  }
}

export async function installBridgeStandIn(page: Page): Promise<void> {
  await page.addInitScript(() => {
    const state: BridgeStandInState = { failVersions: false, updateCheck: null, installChannel: null, commands: [] };
    window.__bridgeStandIn = state;
    let nextId = 1;
    const answer = async (cmd: string, args: Record<string, any>): Promise<unknown> => {
      switch (cmd) {
        case 'plugin:app|version':
          return '1.0.3';
        case 'plugin:event|listen':
          return nextId++;
        case 'plugin:updater|check':
          if (typeof state.updateCheck === 'string') throw state.updateCheck;
          return state.updateCheck;
        case 'plugin:updater|download_and_install':
          state.installChannel = args.onEvent.__channel;
          // Held until the test ends it; the page follows the events it sends meanwhile.
          return new Promise(() => {});
        case 'send_http_request': {
          if (state.failVersions && String(args.url).endsWith('/appVersions')) {
            throw `error sending request for url (${args.url})`;
          }
          const response = await fetch(args.url, { method: args.method, headers: args.headers, body: args.body ?? undefined });
          const body = await response.text();
          return {
            status: response.status,
            statusText: response.statusText,
            body,
            contentType: response.headers.get('content-type') ?? '',
            timeMs: 1,
            sizeBytes: body.length,
            headers: {},
          };
        }
        default:
          return null;
      }
    };
    window.__VORQ_INTERNALS__ = {
      async invoke(cmd: string, payload: string) {
        state.commands.push(cmd);
        return JSON.stringify((await answer(cmd, JSON.parse(payload))) ?? null);
      },
      channels: new Map(),
      events: new Map(),
      nextId: () => nextId++,
    };
  });
}

/** Sends messages on a channel the page opened, as the shell would. */
export function sendOnChannel(page: Page, channel: number, messages: unknown[]): Promise<void> {
  return page.evaluate(
    ([id, list]) => {
      const deliver = window.__VORQ_INTERNALS__!.channels.get(id as number)!;
      for (const message of list as unknown[]) deliver(message);
    },
    [channel, messages] as const,
  );
}
