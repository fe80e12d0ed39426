// Run by the build, not the page: the sign-in screen's markup as a fresh
// visitor would first see it, once per look of the theme button, so the page
// can draw it before its script has loaded and then take it over.
import { StrictMode } from 'react';
import { renderToString } from 'react-dom/server';
import { StaticRouter } from 'react-router';
import { storeThemePreference, type ThemePreference } from '../kit';
import { queryClient } from '../workspaces';
import { AppContent } from './entry/AppContent';

/** Each stored preference with the system's scheme where it matters: the theme button draws each apart. */
const THEMES: { preference: ThemePreference; systemDark: boolean }[] = [
  { preference: 'light', systemDark: false },
  { preference: 'dark', systemDark: false },
  { preference: 'system', systemDark: false },
  { preference: 'system', systemDark: true },
];

function renderSignInScreen(): string {
  try {
    return renderToString(
      <StrictMode>
        <StaticRouter location="/login">
          <AppContent />
        </StaticRouter>
      </StrictMode>,
    );
  } finally {
    // Queries the render started would keep their collection timers, and the build, running.
    queryClient.clear();
  }
}

/**
 * One `<template data-first-screen="<preference>-<scheme>">` per theme, the
 * key the page's start-up script picks by. Runs in a document environment
 * whose colour-scheme query answers what `setSystemDark` last set.
 */
export function renderFirstScreenTemplates(setSystemDark: (dark: boolean) => void): string {
  return THEMES.map(({ preference, systemDark }) => {
    setSystemDark(systemDark);
    storeThemePreference(preference);
    const scheme = preference === 'system' ? (systemDark ? 'dark' : 'light') : preference;
    return `<template data-first-screen="${preference}-${scheme}">${renderSignInScreen()}</template>`;
  }).join('\n');
}
