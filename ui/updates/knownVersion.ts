/** The version the server check last offered and the member dismissed or downloaded, or found not newer. */
export const KNOWN_APP_VERSION_KEY = 'vorq-known-app-version';

export function readKnownAppVersion(): string | null {
  try {
    return window.localStorage.getItem(KNOWN_APP_VERSION_KEY);
  } catch {
    return null;
  }
}

export function rememberKnownAppVersion(version: string): void {
  try {
    window.localStorage.setItem(KNOWN_APP_VERSION_KEY, version);
  } catch {
    // Without storage the next page load simply offers the version again.
  }
}
