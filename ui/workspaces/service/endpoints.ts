/**
 * The front end's endpoint settings, fixed at build time from Vite's
 * environment (`VITE_*` variables). The defaults suit a stand-in service on
 * this machine; a shipped build sets every one of them.
 */

export interface Endpoints {
  /** Base URL of the service's REST API; its path ends in "/api/users". */
  apiBaseUrl: string;
  /** The service's origin for installer paths when `apiBaseUrl` is no absolute URL. */
  defaultApiOrigin: string;
  realtimeHost: string;
  /** One port for both the plain and the TLS WebSocket transport. */
  realtimePort: number;
  /** On unless set off; a loopback host (the stand-in service) defaults to off. */
  realtimeUseTls: boolean;
  realtimeAppKey: string;
  /** Empty turns error reporting off. */
  errorReportingDsn: string;
  /** The code editor's `vs` directory: a copy inside the app's own assets. */
  codeEditorBaseUrl: string;
}

type EnvValue = string | boolean | undefined;

function textSetting(value: EnvValue, fallback: string): string {
  return typeof value === 'string' ? value.trim() : fallback;
}

function portSetting(value: EnvValue, fallback: number): number {
  const port = Number(typeof value === 'string' ? value.trim() : NaN);
  return Number.isInteger(port) && port > 0 && port < 65536 ? port : fallback;
}

function flagSetting(value: EnvValue, fallback: boolean): boolean {
  if (typeof value !== 'string') return fallback;
  const text = value.trim().toLowerCase();
  if (['1', 'true', 'yes', 'on'].includes(text)) return true;
  if (['0', 'false', 'no', 'off'].includes(text)) return false;
  return fallback;
}

const STAND_IN_ORIGIN = 'http://127.0.0.1:8787';

/** The origin of an absolute URL, or undefined for anything else. */
function originOf(url: string): string | undefined {
  try {
    const { origin } = new URL(url);
    return origin === 'null' ? undefined : origin;
  } catch {
    return undefined;
  }
}

const LOOPBACK_HOSTS = new Set(['127.0.0.1', 'localhost', '::1', '[::1]']);

/** Reads the settings from an environment record (Vite's `import.meta.env`). */
export function readEndpoints(env: Record<string, EnvValue>): Endpoints {
  const realtimeHost = textSetting(env.VITE_REALTIME_HOST, '127.0.0.1');
  const apiBaseUrl = textSetting(env.VITE_API_BASE_URL, `${STAND_IN_ORIGIN}/api/users`);
  return {
    apiBaseUrl,
    // Unless set, the service's origin is the one the REST API is reached at.
    defaultApiOrigin: textSetting(env.VITE_DEFAULT_API_ORIGIN, originOf(apiBaseUrl) ?? STAND_IN_ORIGIN),
    realtimeHost,
    realtimePort: portSetting(env.VITE_REALTIME_PORT, 8787),
    // The stand-in service on this machine speaks plain WebSocket only.
    realtimeUseTls: flagSetting(env.VITE_REALTIME_USE_TLS, !LOOPBACK_HOSTS.has(realtimeHost.toLowerCase())),
    realtimeAppKey: textSetting(env.VITE_REALTIME_APP_KEY, 'vorqlocalstandinkey0'),
    errorReportingDsn: textSetting(env.VITE_ERROR_REPORTING_DSN, ''),
    codeEditorBaseUrl: textSetting(env.VITE_CODE_EDITOR_BASE_URL, './monaco/vs'),
  };
}

export const endpoints: Endpoints = readEndpoints(import.meta.env as Record<string, EnvValue>);
