import { createContext, useContext, type ReactNode } from 'react';
import { useApiAppVersionCheckState, type ApiAppVersionCheckState } from './useApiAppVersionCheckState';
import { useAppUpdaterState, type AppUpdaterState } from './useAppUpdaterState';

const AppUpdaterContext = createContext<AppUpdaterState | null>(null);
const ApiAppVersionCheckContext = createContext<ApiAppVersionCheckState | null>(null);

export interface AppUpdaterProviderProps {
  children?: ReactNode;
  /** Asked before a signed update restarts the app; false keeps it running unchanged. */
  confirmRestart?: () => Promise<boolean>;
}

/** Holds both update flows for the life of the page. */
export function AppUpdaterProvider({ children, confirmRestart }: AppUpdaterProviderProps) {
  const signed = useAppUpdaterState({ confirmRestart });
  const server = useApiAppVersionCheckState({ isOtherDialogOpen: signed.isModalOpenNow });
  return (
    <AppUpdaterContext.Provider value={signed}>
      <ApiAppVersionCheckContext.Provider value={server}>{children}</ApiAppVersionCheckContext.Provider>
    </AppUpdaterContext.Provider>
  );
}

export function useAppUpdater(): AppUpdaterState {
  const state = useContext(AppUpdaterContext);
  if (!state) throw new Error('useAppUpdater must be used within AppUpdaterProvider');
  return state;
}

export function useApiAppVersionCheck(): ApiAppVersionCheckState {
  const state = useContext(ApiAppVersionCheckContext);
  if (!state) throw new Error('useApiAppVersionCheck must be used within AppUpdaterProvider');
  return state;
}
