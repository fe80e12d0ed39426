import * as Sentry from '@sentry/react';

/** Errors that are expected and never reported: cancelled work and the refused window destroy. */
export const ignoredErrors: Array<string | RegExp> = ['Canceled', /plugin:window\|destroy not allowed by ACL/];

/**
 * Starts error reporting to the project that `dsn` names, with a fifth of
 * page loads and navigations traced. An empty DSN leaves reporting off.
 */
export function startErrorReporting(dsn: string): boolean {
  if (dsn === '') return false;
  Sentry.init({
    dsn,
    integrations: [Sentry.browserTracingIntegration()],
    tracesSampleRate: 0.2,
    ignoreErrors: ignoredErrors,
  });
  return true;
}
