import { describe, expect, it } from 'vitest';
import { switchAuthType } from './authTypes';

describe('switchAuthType', () => {
  it('sets the type and clears all five credentials in one patch', () => {
    expect(switchAuthType('bearer', 'basic')).toEqual({
      authType: 'basic',
      authToken: '',
      authUsername: '',
      authPassword: '',
      authApiKeyName: '',
      authApiKey: '',
    });
  });

  it.each([
    ['the type in force', 'bearer', 'bearer'],
    ['no selection', 'bearer', null],
    ['an unknown type', 'none', 'oauth2'],
  ] as const)('sends nothing for %s', (_case, current, next) => {
    expect(switchAuthType(current, next)).toBeNull();
  });
});
