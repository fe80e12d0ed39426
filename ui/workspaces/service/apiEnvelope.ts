/**
 * The service's reply envelope, its error type, the two ways a call turns a
 * reply into a result, and `formatApiError`, the one user-facing text of a
 * failed service call.
 */
import { HttpClientError, type HttpReply } from '../../platform';

/** Field name to one message or a list of messages. */
export type FieldErrors = Record<string, unknown>;

export interface ApiEnvelope {
  status: boolean;
  message: string | null;
  data?: unknown;
  errors?: FieldErrors;
}

export function isPlainObject(value: unknown): value is Record<string, unknown> {
  return typeof value === 'object' && value !== null && !Array.isArray(value);
}

/** Reads any reply body leniently; a body that is no object reads as failed. */
export function readEnvelope(body: unknown): ApiEnvelope {
  if (!isPlainObject(body)) return { status: false, message: null };
  const status =
    typeof body.status === 'boolean' ? body.status : typeof body.success === 'boolean' ? body.success : false;
  const envelope: ApiEnvelope = {
    status,
    message: body.message === undefined || body.message === null ? null : (body.message as string),
    data: body.data,
  };
  if (body.errors !== undefined) envelope.errors = body.errors as FieldErrors;
  return envelope;
}

export class ApiError extends Error {
  readonly envelope: ApiEnvelope;
  /** Status of the failing reply; absent without a reply or for a 2xx reply. */
  readonly httpStatus?: number;

  constructor(envelope: ApiEnvelope, httpStatus?: number) {
    super(envelope.message ?? 'Request failed');
    this.name = 'ApiError';
    this.envelope = envelope;
    this.httpStatus = httpStatus;
  }
}

/** The reply a failure carries, when it is an HTTP client error with one. */
export function failedReply(error: unknown): HttpReply | undefined {
  return error instanceof HttpClientError ? error.response : undefined;
}

/** Whether a reply came with a body worth reading (not none, null or empty text). */
export function hasBody(reply: HttpReply | undefined): reply is HttpReply {
  return reply !== undefined && reply.data !== undefined && reply.data !== null && reply.data !== '';
}

/** Turns any failure of a call into an `ApiError`. */
export function toApiError(error: unknown): ApiError {
  if (error instanceof ApiError) return error;
  const reply = failedReply(error);
  const envelope = hasBody(reply)
    ? readEnvelope(reply.data)
    : { status: false, message: error instanceof Error ? error.message : 'Network error' };
  return new ApiError(envelope, reply?.status);
}

/** Runs a call and returns its envelope's `data`, or fails with an `ApiError`. */
export async function envelopeCall<T = unknown>(send: () => Promise<HttpReply>): Promise<T> {
  let reply: HttpReply;
  try {
    reply = await send();
  } catch (error) {
    throw toApiError(error);
  }
  const envelope = readEnvelope(reply.data);
  if (!envelope.status) throw new ApiError(envelope);
  return envelope.data as T;
}

/**
 * Runs a call and returns the body's `data` member when it has one, else the
 * body. A failed reply with a body fails as an `ApiError`, so the service's
 * own message reaches the user; other failures pass through unchanged.
 */
export async function dataOrBodyCall<T = unknown>(send: () => Promise<HttpReply>): Promise<T> {
  let reply: HttpReply;
  try {
    reply = await send();
  } catch (error) {
    throw hasBody(failedReply(error)) ? toApiError(error) : error;
  }
  const body = reply.data;
  if (isPlainObject(body) && 'data' in body) return body.data as T;
  return body as T;
}

/** Every message text of a field-error map, in key order, trimmed, blanks dropped. */
export function fieldErrorMessages(errors: unknown, keys?: readonly string[]): string[] {
  if (!isPlainObject(errors)) return [];
  const values = keys ? keys.map((key) => errors[key]) : Object.values(errors);
  const messages: string[] = [];
  for (const value of values) {
    const texts = Array.isArray(value) ? value : [value];
    for (const text of texts) {
      if (typeof text === 'string' && text.trim()) messages.push(text.trim());
    }
  }
  return messages;
}

/** The text shown to the user for any failed service call. */
export function formatApiError(error: unknown): string {
  if (error instanceof ApiError) {
    const messages = fieldErrorMessages(error.envelope.errors);
    if (messages.length > 0) return messages.join('\n');
    return error.envelope.message ?? 'Request failed';
  }
  if (error instanceof Error) return error.message;
  return 'Unexpected error';
}
