import { describe, expect, it, vi } from 'vitest';
import { configureJsonChecking } from './editorDefaults';
import type { MonacoNamespace } from './monacoTypes';

function fakeNamespace(initial: object) {
  const defaults = {
    diagnosticsOptions: initial,
    setDiagnosticsOptions: vi.fn((options: object) => {
      defaults.diagnosticsOptions = options;
    }),
  };
  return { namespace: { json: { jsonDefaults: defaults } } as unknown as MonacoNamespace, defaults };
}

describe('configureJsonChecking', () => {
  it('sets lenient checking once, and again only after the options were changed', () => {
    const { namespace, defaults } = fakeNamespace({ validate: true, allowComments: false });
    configureJsonChecking(namespace);
    expect(defaults.diagnosticsOptions).toMatchObject({ validate: true, allowComments: true, trailingCommas: 'ignore', enableSchemaRequest: false, schemas: [] });
    configureJsonChecking(namespace);
    expect(defaults.setDiagnosticsOptions).toHaveBeenCalledTimes(1);

    defaults.diagnosticsOptions = { ...defaults.diagnosticsOptions, trailingCommas: 'error' };
    configureJsonChecking(namespace);
    expect(defaults.setDiagnosticsOptions).toHaveBeenCalledTimes(2);
    expect(defaults.diagnosticsOptions).toMatchObject({ trailingCommas: 'ignore' });
  });
});
