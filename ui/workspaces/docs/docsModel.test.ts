import { describe, expect, it } from 'vitest';
import { normalizeProject } from '../service/records';
import { buildDocsData, joinBaseUrl } from './buildDocsData';
import { accentOrDefault, docsDefaultConfig, docsFileName, imageDataUrlOrEmpty, type DocsConfig } from './docsConfig';
import { flattenDocsEndpoints } from './flattenDocsEndpoints';
import { lightenColor } from './lightenColor';
import { projectStats } from './projectStats';

const config = (patch: Partial<DocsConfig> = {}): DocsConfig => ({ ...docsDefaultConfig, ...patch });

/** Folder A (its own request, then B inside it), folder C. */
function sampleProject() {
  return normalizeProject({
    id: 7,
    name: 'Shop',
    environments: [
      { id: 1, name: 'base', value: 'http://127.0.0.1:1' },
      { id: 2, name: 'token', value: 'first' },
      { id: 3, name: 'token', value: 'second' },
    ],
    folders: [
      {
        id: 1,
        name: 'A',
        requests: [
          {
            id: 10,
            name: 'List',
            method: 'get',
            url: '/users',
            params: JSON.stringify([
              { key: 'page', value: '1', disabled: true, description: 'Page number' },
              { key: 'size', value: '20' },
            ]),
            headers: [{ key: 'X-Trace', value: 'on', disabled: false }],
            auth_type: 'bearer_token',
            examples: [
              { id: 1, response: '' },
              { id: 2, response: '{"later":true}' },
            ],
          },
        ],
        children: [
          {
            id: 2,
            name: 'B',
            requests: [
              { id: 20, name: 'Create', method: 'POST', url: 'users', body: '{"name":"x"}', params: 'not json', auth_type: 'none', examples: [{ id: 3, response: '[{"id":1},{"id":2}]' }] },
              { id: 21, name: 'Raw', method: '', body: { nested: [1] }, examples: [{ id: 4, response: JSON.stringify({ status: 201, headers: {}, body: '{"ok":1}', message: 'Created' }) }] },
            ],
          },
        ],
      },
      { id: 3, name: 'C', requests: [{ id: 30, name: 'Plain text', method: 'PUT', url: '{{base}}/t', body: 'hello', examples: [{ id: 5, response: 'pong' }] }] },
    ],
  });
}

describe('colours and names', () => {
  it.each([
    ['#ff6200', 26, '#ff7c1a'],
    ['#000000', 26, '#1a1a1a'],
    ['#FFFFFF', 26, '#ffffff'],
    ['#0A0B0C', -20, '#000000'],
    ['red', 26, 'red'],
  ])('lightenColor(%s, %d) is %s', (color, amount, expected) => {
    expect(lightenColor(color, amount)).toBe(expected);
  });

  it.each([
    ['#3B82F6', '#3b82f6'],
    ['#fff', '#ff6200'],
    ['red', '#ff6200'],
    ['#123456;background:url(http://x)', '#ff6200'],
    ['', '#ff6200'],
  ])('takes %j as accent %s', (color, expected) => {
    expect(accentOrDefault(color)).toBe(expected);
  });

  it.each([
    [' My  API ', '-my-api--docs.html'],
    ['Shop', 'shop-docs.html'],
    ['Tabs\tand\nlines', 'tabs-and-lines-docs.html'],
  ])('names the file of %j %s', (name, expected) => {
    expect(docsFileName(name)).toBe(expected);
  });

  it.each([
    ['data:image/png;base64,AAAA', true],
    ['data:image/svg+xml;charset=utf-8,%3Csvg%3E', true],
    ['https://example.com/logo.png', false],
    ['data:text/html,<script>1</script>', false],
    ['javascript:alert(1)', false],
  ])('keeps the logo %s only as an image data URL (%s)', (value, kept) => {
    expect(imageDataUrlOrEmpty(value)).toBe(kept ? value : '');
  });
});

describe('flattenDocsEndpoints', () => {
  const endpoints = flattenDocsEndpoints(sampleProject().folders);

  it('lists a folder’s own requests before its child folders, grouped by folder path', () => {
    expect(endpoints.map((endpoint) => [endpoint.group, endpoint.name])).toEqual([
      ['A', 'List'],
      ['A / B', 'Create'],
      ['A / B', 'Raw'],
      ['C', 'Plain text'],
    ]);
  });

  it('reads rows from text or lists, disabled ones included, and drops rows that do not parse', () => {
    const [list, create] = endpoints;
    expect(list?.params).toEqual([
      { key: 'page', value: '1', description: 'Page number' },
      { key: 'size', value: '20', description: '' },
    ]);
    expect(list?.headers).toEqual([{ key: 'X-Trace', value: 'on', description: '' }]);
    expect(create?.params).toEqual([]);
  });

  it('upper-cases methods, writes object bodies as JSON, and keeps only the first example’s response', () => {
    expect(endpoints.map((endpoint) => endpoint.method)).toEqual(['GET', 'POST', 'GET', 'PUT']);
    expect(endpoints[2]?.body).toBe('{\n  "nested": [\n    1\n  ]\n}');
    expect(endpoints[0]?.responseRaw).toBeUndefined();
  });
});

describe('buildDocsData', () => {
  it.each([
    ['', '/users', '/users'],
    ['https://api.test/', '/users', 'https://api.test/users'],
    ['https://api.test//', 'users', 'https://api.test/users'],
    ['https://api.test', '//users', 'https://api.test/users'],
    ['https://api.test', '{{base}}/x', 'https://api.test/{{base}}/x'],
    ['https://api.test', 'http://other/x', 'https://api.test/http://other/x'],
    ['https://api.test/', '', 'https://api.test'],
  ])('joins base %j and path %j with one "/"', (base, url, expected) => {
    expect(joinBaseUrl(base, url)).toBe(expected);
  });

  const data = buildDocsData(sampleProject(), config({ projectName: 'Shop', baseUrl: 'https://api.test/' }));
  const all = data.sections.flatMap((section) => section.endpoints);

  it('makes one section per group in first-seen order, with ids by position', () => {
    expect(data.sections.map((section) => section.groupName)).toEqual(['A', 'A / B', 'C']);
    expect(all.map((endpoint) => endpoint.id)).toEqual(['ep-0-0', 'ep-1-0', 'ep-1-1', 'ep-2-0']);
    expect(all.map((endpoint) => endpoint.path)).toEqual(['https://api.test/users', 'https://api.test/users', 'https://api.test', 'https://api.test/{{base}}/t']);
  });

  it('documents query rows as optional and headers as required, with their texts', () => {
    expect(all[0]?.parameters).toEqual([
      { name: 'page', in: 'query', type: 'string', required: false, desc: 'Page number' },
      { name: 'size', in: 'query', type: 'string', required: false, desc: '' },
      { name: 'X-Trace', in: 'header', type: 'string', required: true, desc: 'on' },
    ]);
  });

  it.each([
    ['no stored response on the first example', 0, null, null],
    ['a JSON body and a live list response kept whole', 1, { name: 'x' }, [{ id: 1 }, { id: 2 }]],
    ['a stored-response record giving its body', 2, { nested: [1] }, { ok: 1 }],
    ['text that is no JSON', 3, 'hello', 'pong'],
  ])('gives examples for %s', (_name, index, request, response) => {
    expect(all[index]?.requestExample).toEqual(request);
    expect(all[index]?.responseExample).toEqual(response);
  });

  it('puts the base URL card first, then every variable; a later variable of the same name wins', () => {
    expect(data.landingConfig.envConfigCards.map((card) => [card.label, card.value, card.desc])).toEqual([
      ['Base URL', 'https://api.test/', 'Main API endpoint base URL'],
      ['base', 'http://127.0.0.1:1', 'Environment Variable'],
      ['token', 'first', 'Environment Variable'],
      ['token', 'second', 'Environment Variable'],
    ]);
    expect(data.envVars).toEqual({ base: 'http://127.0.0.1:1', token: 'second' });
  });

  it('falls back to the default texts and the "Default" group', () => {
    const project = normalizeProject({ id: 1, name: 'P', folders: [{ id: 1, name: '', requests: [{ id: 1, name: 'r' }] }] });
    const bare = buildDocsData(project, config({ projectName: '', heroTitle: '', heroDescription: '' }));
    expect(bare.title).toBe('API Documentation');
    expect(bare.landingConfig).toMatchObject({
      heroTag: 'API Documentation',
      heroTitle: 'Welcome to API Portal',
      heroDescription: 'Explore the API endpoints, parameters, and responses.',
      envConfigCards: [],
    });
    expect(bare.sections[0]?.groupName).toBe('Default');
  });

  it('counts folders, endpoints, secured requests and variables at any depth', () => {
    expect(projectStats(sampleProject())).toEqual({ folders: 3, endpoints: 4, secured: 1, variables: 3 });
  });
});
