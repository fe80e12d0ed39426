import { create } from 'zustand';
import { createJSONStorage, persist, type StateStorage } from 'zustand/middleware';

/** The user's settings, persisted on the device. */
export interface AppSettings {
  /** The user's own requests go through the desktop's system proxy. */
  useSystemProxyForRequests: boolean;
  /** The application's calls to the service go through the system proxy. */
  useSystemProxyForApp: boolean;
  /** Time zone in which the request-log viewer shows timestamps. */
  logTimezone: string;
}

export interface AppSettingsActions {
  setUseSystemProxyForRequests(value: boolean): void;
  setUseSystemProxyForApp(value: boolean): void;
  setLogTimezone(value: string): void;
}

export type AppSettingsState = AppSettings & AppSettingsActions;

export const APP_SETTINGS_STORAGE_KEY = 'vorq-app-settings';
export const APP_SETTINGS_VERSION = 2;
/** Held the colour theme before version 2; only ever removed now. */
const RETIRED_THEME_KEY = 'vorq-color-theme';

export const defaultAppSettings: AppSettings = {
  useSystemProxyForRequests: false,
  useSystemProxyForApp: false,
  logTimezone: 'UTC',
};

/** Earlier records may carry the single proxy switch of version 1. */
interface StoredSettingsBeforeV2 extends Partial<Record<keyof AppSettings, unknown>> {
  useSystemProxy?: unknown;
}

function firstPresent(...values: unknown[]): unknown {
  return values.find((value) => value !== undefined && value !== null);
}

/** Brings a record of any other version to the version-2 fields. */
export function migrateAppSettings(persisted: unknown, version: number): AppSettings {
  if (version < APP_SETTINGS_VERSION) {
    try {
      localStorage.removeItem(RETIRED_THEME_KEY);
    } catch {
      // Nothing to clean up when storage is out of reach.
    }
  }
  const old = (persisted ?? {}) as StoredSettingsBeforeV2;
  return {
    useSystemProxyForRequests: (firstPresent(old.useSystemProxyForRequests, old.useSystemProxy) ?? false) as boolean,
    useSystemProxyForApp: (firstPresent(old.useSystemProxyForApp) ?? false) as boolean,
    logTimezone: (firstPresent(old.logTimezone) ?? 'UTC') as string,
  };
}

/** Only the settings of a state, without its actions. */
function settingsOf({ useSystemProxyForRequests, useSystemProxyForApp, logTimezone }: AppSettings): AppSettings {
  return { useSystemProxyForRequests, useSystemProxyForApp, logTimezone };
}

// A storage that never throws: an unwritable store only loses the change on
// reload, it must not break the settings dialog.
const tolerantLocalStorage: StateStorage = {
  getItem: (name) => localStorage.getItem(name),
  setItem: (name, value) => {
    try {
      localStorage.setItem(name, value);
    } catch {
      // The new value stays in memory for this page's life.
    }
  },
  removeItem: (name) => {
    try {
      localStorage.removeItem(name);
    } catch {
      // As above.
    }
  },
};

/** The one settings store; it loads synchronously when this module loads. */
export const useAppSettingsStore = create<AppSettingsState>()(
  persist(
    (set) => ({
      ...defaultAppSettings,
      setUseSystemProxyForRequests: (value) => set({ useSystemProxyForRequests: value }),
      setUseSystemProxyForApp: (value) => set({ useSystemProxyForApp: value }),
      setLogTimezone: (value) => set({ logTimezone: value }),
    }),
    {
      name: APP_SETTINGS_STORAGE_KEY,
      version: APP_SETTINGS_VERSION,
      storage: createJSONStorage(() => tolerantLocalStorage),
      partialize: (state) => settingsOf(state),
      migrate: migrateAppSettings,
    },
  ),
);

/** A fresh copy of the current settings, for code outside components. */
export function getAppSettings(): AppSettings {
  return settingsOf(useAppSettingsStore.getState());
}
