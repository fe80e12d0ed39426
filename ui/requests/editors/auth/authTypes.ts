import type { AuthType, EditorRequest } from '../../model/types';

export const authTypeOptions: ReadonlyArray<{ value: AuthType; label: string }> = [
  { value: 'none', label: 'No Auth' },
  { value: 'bearer', label: 'Bearer Token' },
  { value: 'basic', label: 'Basic Auth' },
  { value: 'apikey', label: 'API Key' },
];

const isAuthType = (value: string | null): value is AuthType => authTypeOptions.some((option) => option.value === value);

/**
 * The one patch of choosing an authorisation type: the type and all five
 * credentials cleared, so nothing typed for one type is carried to another.
 * Null when nothing is chosen or the type is already in force.
 */
export function switchAuthType(current: AuthType, next: string | null): Partial<EditorRequest> | null {
  if (!isAuthType(next) || next === current) return null;
  return { authType: next, authToken: '', authUsername: '', authPassword: '', authApiKeyName: '', authApiKey: '' };
}
