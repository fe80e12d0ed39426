import { beforeEach, describe, expect, it, vi } from 'vitest';
import { ignoredErrors, startErrorReporting } from './errorReporting';

const sentry = vi.hoisted(() => ({ init: vi.fn(), browserTracingIntegration: vi.fn(() => 'tracing'), loaded: false }));
vi.mock('@sentry/react', () => {
  sentry.loaded = true;
  return { init: sentry.init, browserTracingIntegration: sentry.browserTracingIntegration };
});

describe('startErrorReporting', () => {
  beforeEach(() => sentry.init.mockClear());

  it('loads nothing and reports nothing without a DSN', async () => {
    expect(await startErrorReporting('')).toBe(false);
    expect(sentry.loaded).toBe(false);
    expect(sentry.init).not.toHaveBeenCalled();
  });

  it('starts the client with the DSN, tracing and the ignored errors', async () => {
    expect(await startErrorReporting('https://key@reports.invalid/1')).toBe(true);
    expect(sentry.init).toHaveBeenCalledWith({
      dsn: 'https://key@reports.invalid/1',
      integrations: ['tracing'],
      tracesSampleRate: 0.2,
      ignoreErrors: ignoredErrors,
    });
  });
});
