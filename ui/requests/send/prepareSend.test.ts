import { describe, expect, it } from 'vitest';
import { rememberFilePath } from '../filePaths/filePathMemory';
import { newRequestTab } from '../model/records';
import type { EditorRequest, Variable } from '../model/types';
import { prepareSend } from './prepareSend';

function request(patch: Partial<EditorRequest>): EditorRequest {
  return { ...newRequestTab('r', 'POST'), ...patch };
}

const unresolvedHint = '\nOpen Environments and add a value, or enable the variable for this project.';

describe('prepareSend: the checks that stop a send', () => {
  it.each<[string, Partial<EditorRequest>, Variable[], string, string]>([
    ['an empty URL', { url: '   ' }, [], 'Please enter a URL', ''],
    ['a URL that is only an empty variable', { url: '{{base}}' }, [{ name: 'base', value: '' }], 'Please enter a URL', '{{base}}'],
    [
      'a reference with inner spaces and no variables',
      { url: 'api/{{ host }}/x/{{b}}' },
      [],
      `Environment variable not resolved: {{host}}, {{b}}${unresolvedHint}`,
      'http://api/{{ host }}/x/{{b}}',
    ],
    ['a URL that is not valid', { url: 'http://exa mple.com:99999' }, [], 'Invalid URL: http://exa mple.com:99999', 'http://exa mple.com:99999'],
    [
      'an enabled file field without a path, even on GET',
      { method: 'GET', url: 'x.io', bodyFields: [{ id: 'f', key: 'doc', value: 'a.pdf', enabled: true, fieldType: 'file' }] },
      [],
      'Cannot send file "a.pdf": click Browse and select the file on your computer (only the file name is stored on the server).',
      'http://x.io',
    ],
    [
      'a header name that cannot be sent',
      { url: 'x.io', headers: [{ id: 'h', key: 'X Trace ', value: '1', enabled: true }] },
      [],
      'Header row 1: "X Trace" is not a valid header name',
      'http://x.io',
    ],
  ])('%s', (_case, patch, variables, message, attemptedUrl) => {
    const prepared = prepareSend(request(patch), variables, undefined, false);
    expect(prepared.ok).toBe(false);
    if (prepared.ok) return;
    expect(prepared.message).toContain(message);
    expect(prepared.attempted).toEqual({ method: patch.method ?? 'POST', url: attemptedUrl });
  });
});

describe('prepareSend: what is sent', () => {
  it('substitutes the URL, parameters and headers, adds the scheme and the body type', () => {
    const prepared = prepareSend(
      request({
        url: 'HTTPS://{{host}}/items',
        params: [{ id: 'p', key: 'q', value: '{{v}}', enabled: true }],
        headers: [
          { id: 'h', key: 'X-Ref', value: '{{missing}}', enabled: true },
          { id: 'h2', key: 'X-Off', value: '1', enabled: false },
        ],
        bodyType: 'json',
        body: '{"a": "{{v}}"}',
        authType: 'bearer',
        authToken: '{{v}}',
      }),
      [
        { name: 'host', value: '127.0.0.1:9' },
        { name: 'v', value: 'val' },
      ],
      undefined,
      true,
    );
    expect(prepared).toEqual({
      ok: true,
      attempted: { method: 'POST', url: 'HTTPS://127.0.0.1:9/items?q=val' },
      request: {
        method: 'POST',
        url: 'HTTPS://127.0.0.1:9/items?q=val',
        headers: { 'x-ref': '{{missing}}', authorization: 'Bearer val', 'content-type': 'application/json' },
        body: '{"a":"val"}',
        useSystemProxy: true,
      },
    });
  });

  it('keeps a content type the member typed in lower case', () => {
    const prepared = prepareSend(
      request({ url: 'x.io', headers: [{ id: 'h', key: 'content-type', value: 'text/x', enabled: true }], bodyType: 'json', body: '{}' }),
      [],
      undefined,
      false,
    );
    expect(prepared.ok && prepared.request.headers).toEqual({ 'content-type': 'text/x' });
  });

  it('takes remembered file paths of a saved request into the multipart parts', () => {
    const fields = [{ id: 'f', key: 'doc', value: '', enabled: true, fieldType: 'file' as const }];
    rememberFilePath(41, fields, fields[0]!, '/tmp/report.pdf');
    const prepared = prepareSend(request({ url: 'x.io', bodyType: 'multipart', bodyFields: fields }), [], 41, false);
    expect(prepared.ok && prepared.request).toMatchObject({
      body: '',
      multipartParts: [{ kind: 'file', fieldName: 'doc', filePath: '/tmp/report.pdf', fileName: 'report.pdf' }],
    });
  });
});
