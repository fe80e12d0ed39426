/** The methods a request may use, in the order of the method menu. */
export const httpMethods = ['GET', 'POST', 'PUT', 'PATCH', 'DELETE', 'HEAD', 'OPTIONS'] as const;

export type HttpMethod = (typeof httpMethods)[number];

/** Case-sensitive test against `httpMethods`. */
export function isHttpMethod(text: string): text is HttpMethod {
  return (httpMethods as readonly string[]).includes(text);
}

/** Upper-cases a method; empty and unknown methods become "GET". */
export function normalizeMethod(text: unknown): HttpMethod {
  const upper = typeof text === 'string' ? text.toUpperCase() : '';
  return isHttpMethod(upper) ? upper : 'GET';
}

/** The class that carries a method's colour. */
export function methodClassName(method: string): string {
  return `vq-method-${method === '' ? 'GET' : method.toUpperCase()}`;
}
