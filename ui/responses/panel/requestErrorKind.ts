export type RequestErrorKind = 'environment' | 'network';

const VARIABLE_REFERENCE = /\{\{[^}]+\}\}/;
const ENVIRONMENT_VARIABLE = /environment variable/i;

/** "environment" when the message names a `{{variable}}` or an environment variable, else "network". */
export function requestErrorKind(message: string): RequestErrorKind {
  return VARIABLE_REFERENCE.test(message) || ENVIRONMENT_VARIABLE.test(message) ? 'environment' : 'network';
}
