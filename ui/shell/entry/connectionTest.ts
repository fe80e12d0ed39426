/** How long the reachability check waits for the service. */
export const CONNECTION_TEST_TIMEOUT_MS = 8000;

/**
 * Whether the service answers a HEAD request to its base address with a
 * success status. Sent by the page itself, not the back end, so it tests
 * the road the web view's own traffic takes.
 */
export async function isServerReachable(apiBaseUrl: string, timeoutMs = CONNECTION_TEST_TIMEOUT_MS): Promise<boolean> {
  const url = apiBaseUrl.endsWith('/') ? apiBaseUrl.slice(0, -1) : apiBaseUrl;
  try {
    const response = await fetch(url, { method: 'HEAD', signal: AbortSignal.timeout(timeoutMs) });
    return response.status >= 200 && response.status <= 299;
  } catch {
    return false;
  }
}
