import { endpoints, type AppVersionEntry } from '../workspaces';

export type Platform = 'windows' | 'mac' | 'linux';

/** The member's platform, from the browser's own description of itself. */
export function detectPlatform(): Platform {
  if (typeof navigator === 'undefined') return 'linux';
  const agent = (navigator.userAgent ?? '').toLowerCase();
  const platform = (navigator.platform ?? '').toLowerCase();
  if (agent.includes('win') || platform.includes('win')) return 'windows';
  if (agent.includes('mac') || platform.includes('mac')) return 'mac';
  return 'linux';
}

type UrlField = keyof AppVersionEntry;

const URL_FIELDS: Record<Platform, UrlField[]> = {
  windows: ['windows_url', 'windowsUrl'],
  mac: ['mac_url', 'macos_url', 'macUrl'],
  linux: ['linux_url', 'linuxUrl'],
};

type OriginSettings = Pick<typeof endpoints, 'apiBaseUrl' | 'defaultApiOrigin'>;

/** The service's origin: that of `apiBaseUrl`, or `defaultApiOrigin` when that is no absolute URL. */
export function apiOrigin(settings: OriginSettings = endpoints): string {
  const base = settings.apiBaseUrl.replace(/\/$/, '');
  try {
    const origin = new URL(base).origin;
    // Schemes without a host (mailto:, data:) have no origin to reach.
    if (origin !== 'null') return origin;
  } catch {
    // Not an absolute URL.
  }
  return settings.defaultApiOrigin;
}

/** The entry's installer address for the platform, made absolute on the service; empty when none. */
export function installerUrlFor(entry: AppVersionEntry, platform: Platform, settings: OriginSettings = endpoints): string {
  const field = URL_FIELDS[platform].find((name) => typeof entry[name] === 'string' && entry[name] !== '');
  const chosen = field ? (entry[field] as string).trim() : '';
  if (chosen === '') return '';
  if (/^https?:\/\//i.test(chosen)) return chosen;
  return `${apiOrigin(settings)}${chosen.startsWith('/') ? '' : '/'}${chosen}`;
}
