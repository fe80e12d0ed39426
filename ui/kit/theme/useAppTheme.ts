import { createContext, useContext } from 'react';
import type { ResolvedTheme, ThemePreference } from './themePreference';

export interface AppThemeValue {
  preference: ThemePreference;
  setPreference(preference: ThemePreference): void;
  resolvedTheme: ResolvedTheme;
}

export const AppThemeContext = createContext<AppThemeValue | null>(null);

/** The theme preference and its resolution, from the nearest `ThemeProvider`. */
export function useAppTheme(): AppThemeValue {
  const value = useContext(AppThemeContext);
  if (!value) throw new Error('useAppTheme must be used within ThemeProvider');
  return value;
}
