// @ts-check
/**
 * A desktop bridge for a Chromium page: the page believes it runs in the
 * desktop shell. The service calls the shell would make go out through the
 * page's own fetch; the version, the updater and the Downloads folder answer
 * from `window.__bridgeStandIn`, which a test changes with `page.evaluate`.
 */

/** @param {import('playwright-core').Page} page */
export async function installBridgeStandIn(page) {
  await page.addInitScript(() => {
    const state = {
      failVersions: false,
      /** @type {unknown} */ updateCheck: null,
      /** @type {number | null} */ installChannel: null,
      /** @type {string | null} */ installFailure: null,
      /** @type {string[]} */ commands: [],
    };
    /** @type {any} */ (window).__bridgeStandIn = state;
    let nextId = 1;
    /** @param {string} cmd @param {Record<string, any>} args */
    const answer = async (cmd, args) => {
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
          if (state.installFailure !== null) throw state.installFailure;
          // Held until the page goes; the page follows the events sent meanwhile.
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
    /** @type {any} */ (window).__VORQ_INTERNALS__ = {
      /** @param {string} cmd @param {string} payload */
      async invoke(cmd, payload) {
        state.commands.push(cmd);
        return JSON.stringify((await answer(cmd, JSON.parse(payload))) ?? null);
      },
      channels: new Map(),
      events: new Map(),
      nextId: () => nextId++,
    };
  });
}

/**
 * Sends messages on a channel the page opened, as the shell would.
 * @param {import('playwright-core').Page} page @param {number} channel @param {unknown[]} messages
 */
export function sendOnChannel(page, channel, messages) {
  return page.evaluate(
    ([id, list]) => {
      const deliver = /** @type {any} */ (window).__VORQ_INTERNALS__.channels.get(id);
      for (const message of /** @type {unknown[]} */ (list)) deliver(message);
    },
    [channel, messages],
  );
}
