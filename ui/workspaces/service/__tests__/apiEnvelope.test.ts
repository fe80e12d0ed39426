import { describe, expect, it } from 'vitest';
import { ApiError, dataOrBodyCall, envelopeCall, formatApiError, readEnvelope } from '../apiEnvelope';
import { HttpClientError, type HttpReply } from '../../../platform';

const reply = (data: unknown, status = 200): HttpReply => ({ status, statusText: '', headers: {}, data });
const answer = (data: unknown, status = 200) => () => Promise.resolve(reply(data, status));
const failWith = (error: unknown) => () => Promise.reject(error);

describe('readEnvelope', () => {
  it.each([
    ['status boolean wins over success', { status: false, success: true }, false],
    ['success read when status is not boolean', { success: true, data: [1] }, true],
    ['status as the text true is not boolean', { status: 'true' }, false],
    ['a text body', '<html>502</html>', false],
    ['an empty body', '', false],
    ['a list body', [1, 2], false],
  ])('%s', (_name, body, status) => {
    expect(readEnvelope(body).status).toBe(status);
  });

  it('keeps message, data and errors as sent', () => {
    expect(readEnvelope({ status: true, message: 'ok', data: { a: 1 }, errors: { x: 'y' } })).toEqual({
      status: true,
      message: 'ok',
      data: { a: 1 },
      errors: { x: 'y' },
    });
    expect(readEnvelope({ status: true }).message).toBeNull();
  });
});

describe('envelopeCall', () => {
  it('answers the data of a reply that says success only through `success`', async () => {
    await expect(envelopeCall(answer({ success: true, data: [1, 2] }))).resolves.toEqual([1, 2]);
  });

  it('fails a 2xx reply whose envelope says false without an HTTP status', async () => {
    const error = await envelopeCall(answer({ status: 'true', data: 1 })).catch((e: unknown) => e);
    expect(error).toBeInstanceOf(ApiError);
    expect((error as ApiError).message).toBe('Request failed');
    expect((error as ApiError).httpStatus).toBeUndefined();
  });

  it('reads the envelope of a failed reply and keeps its status', async () => {
    const failed = new HttpClientError('Request failed with status code 422', {
      response: reply({ status: false, message: 'Invalid', errors: { name: ['Required'] } }, 422),
    });
    const error = (await envelopeCall(failWith(failed)).catch((e: unknown) => e)) as ApiError;
    expect(error.httpStatus).toBe(422);
    expect(error.envelope.message).toBe('Invalid');
    expect(formatApiError(error)).toBe('Required');
  });

  it('reports a rejected desktop command (a bare text) as "Network error"', async () => {
    const error = (await envelopeCall(failWith('NetworkError: connection refused')).catch((e: unknown) => e)) as ApiError;
    expect(error.message).toBe('Network error');
    expect(error.httpStatus).toBeUndefined();
  });

  it('keeps the browser client message when no reply arrived', async () => {
    const error = (await envelopeCall(failWith(new HttpClientError('Failed to fetch', { code: 'ERR_NETWORK' }))).catch(
      (e: unknown) => e,
    )) as ApiError;
    expect(formatApiError(error)).toBe('Failed to fetch');
  });

  it('gives a failed reply without a body the status message', async () => {
    const failed = new HttpClientError('Request failed with status code 500', { response: reply('', 500) });
    const error = (await envelopeCall(failWith(failed)).catch((e: unknown) => e)) as ApiError;
    expect(error.message).toBe('Request failed with status code 500');
    expect(error.httpStatus).toBe(500);
  });
});

describe('dataOrBodyCall', () => {
  it.each([
    ['an object with data null', { data: null, status: true }, null],
    ['an object with data', { data: { id: 3 } }, { id: 3 }],
    ['a list body', [1, 2], [1, 2]],
    ['an object without data', { id: 4 }, { id: 4 }],
  ])('%s', async (_name, body, expected) => {
    await expect(dataOrBodyCall(answer(body))).resolves.toEqual(expected);
  });

  it('passes failures through unchanged', async () => {
    await expect(dataOrBodyCall(failWith('RequestCancelled'))).rejects.toBe('RequestCancelled');
  });

  it('fails a refused reply with the service\'s message and status, a bodiless one as it came', async () => {
    const refused = new HttpClientError('Request failed with status code 422', {
      response: reply({ status: false, message: 'OpenAPI documents are not supported.' }, 422),
    });
    const error = await dataOrBodyCall(failWith(refused)).catch((e: unknown) => e);
    expect(error).toBeInstanceOf(ApiError);
    expect((error as ApiError).httpStatus).toBe(422);
    expect(formatApiError(error)).toBe('OpenAPI documents are not supported.');

    const bare = new HttpClientError('Request failed with status code 502', { response: reply('', 502) });
    await expect(dataOrBodyCall(failWith(bare))).rejects.toBe(bare);
  });
});

describe('formatApiError', () => {
  it.each([
    [
      'field errors first, blanks dropped, even with a message',
      new ApiError({ status: false, message: 'Invalid', errors: { name: ['Too short', '   '], url: 'Bad URL' } }),
      'Too short\nBad URL',
    ],
    ['empty errors and no message', new ApiError({ status: false, message: null, errors: {} }), 'Request failed'],
    ['the envelope message', new ApiError({ status: false, message: 'No access' }), 'No access'],
    ['any other error object', new Error('boom'), 'boom'],
    ['a bare text', 'NetworkError: x', 'Unexpected error'],
    ['nothing', undefined, 'Unexpected error'],
  ])('%s', (_name, error, text) => {
    expect(formatApiError(error)).toBe(text);
  });
});
