/** Errors that are expected and never reported: cancelled work and the refused window destroy. */
export const ignoredErrors: Array<string | RegExp> = ['Canceled', /plugin:window\|destroy not allowed by ACL/];

/**
 * Starts error reporting to the project that `dsn` names, with a fifth of
 * page loads and navigations traced. An empty DSN leaves reporting off and
 * loads none of its code; otherwise the reporting client loads on its own,
 * beside the first screen instead of before it.
 */
export async function startErrorReporting(dsn: string): Promise<boolean> {
  if (dsn === '') return false;
  try {
    const Sentry = await import('@sentry/react');
    Sentry.init({
      dsn,
      integrations: [Sentry.browserTracingIntegration()],
      tracesSampleRate: 0.2,
      ignoreErrors: ignoredErrors,
    });
    return true;
  } catch (error) {
    console.warn('Error reporting could not start:', error);
    return false;
  }
}
