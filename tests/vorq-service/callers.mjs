// @ts-check
/**
 * Who may call the service. It listens on loopback for the app on this
 * machine, yet any web page the person opens can send requests to loopback:
 * a page of another site names its own origin, and a site that points its
 * name at 127.0.0.1 names its own host. Only the app's pages pass: the
 * desktop window's page and the page served on loopback in a browser, each
 * addressing the service by a loopback name and its port.
 */

/** The desktop window's page. */
const DESKTOP_PAGE_ORIGIN = 'vorq://localhost';

/** A page served on loopback, at any port (a test's page server, the dev server). */
const LOOPBACK_PAGE_ORIGIN = /^http:\/\/(127\.0\.0\.1|localhost|\[::1\]):\d{1,5}$/;

/**
 * Whether a page of this origin may call the service. Callers outside a
 * browser (the desktop back end, tests, curl) send no origin.
 * @param {string | undefined} origin
 */
export function isAppOrigin(origin) {
  if (origin === undefined) return true;
  const lower = origin.toLowerCase();
  return lower === DESKTOP_PAGE_ORIGIN || LOOPBACK_PAGE_ORIGIN.test(lower);
}

/**
 * Whether a call addresses the service by a loopback name and the port it
 * listens on.
 * @param {string | undefined} host the Host header
 * @param {number} port
 */
export function isLoopbackHost(host, port) {
  if (host === undefined) return false;
  const lower = host.toLowerCase();
  return ['127.0.0.1', 'localhost', '[::1]'].some((name) => lower === `${name}:${port}`);
}

/**
 * Why a call is refused before anything else is done, or null.
 * @param {import('node:http').IncomingMessage} req @param {number} port
 * @returns {{ status: number, message: string } | null}
 */
export function callerRefusal(req, port) {
  if (!isLoopbackHost(req.headers.host, port)) {
    return { status: 421, message: `This service answers calls to 127.0.0.1:${port} or localhost:${port} only.` };
  }
  if (!isAppOrigin(req.headers.origin)) return { status: 403, message: 'Calls from pages of other sites are refused.' };
  return null;
}
