import { describe, expect, it } from 'vitest';
import { normalizeProject } from '../../service/records';
import { buildDocsHtml } from '../buildDocsHtml';
import { docsDefaultConfig } from '../docsConfig';
import { escapeHtml, fillPlaceholders, scriptSafeJson } from './writeDocsPage';

const HOSTILE = `</script><script>window.pwned=1</script><!--<img src=x onerror=alert(1)>'"$&$'$\`$1\${1}&amp;`;

describe('placing values in the page', () => {
  it('fills every placeholder once and leaves replacement patterns in values literal', () => {
    const filled = fillPlaceholders('<a>__DOCS_X__</a><b>__DOCS_Y__</b>__DOCS_UNKNOWN__', { X: "$& $' $` $1 $$", Y: '__DOCS_X__' });
    expect(filled).toBe("<a>$& $' $` $1 $$</a><b>__DOCS_X__</b>__DOCS_UNKNOWN__");
  });

  it('escapes the five markup characters', () => {
    expect(escapeHtml(`<a href="x" title='y'>&</a>`)).toBe('&lt;a href=&quot;x&quot; title=&#39;y&#39;&gt;&amp;&lt;/a&gt;');
  });

  it('writes script data without "<", ">" or "&" and reads back the same value', () => {
    const value = { text: HOSTILE, lines: '\u2028\u2029' };
    const json = scriptSafeJson(value);
    expect(json).not.toMatch(/[<>&\u2028\u2029]/);
    expect(JSON.parse(json)).toEqual(value);
    expect(json.startsWith('{\n  "text"')).toBe(true);
  });
});

describe('buildDocsHtml', () => {
  const project = normalizeProject({
    id: 1,
    name: HOSTILE,
    environments: [{ id: 1, name: HOSTILE, value: HOSTILE }],
    folders: [{ id: 1, name: HOSTILE, requests: [{ id: 1, name: HOSTILE, method: HOSTILE, url: HOSTILE, body: HOSTILE }] }],
  });

  it.each([
    ['project name and hero texts', { projectName: HOSTILE, heroTitle: HOSTILE, heroDescription: HOSTILE, logoText: HOSTILE }],
    ['a non-image logo and a hostile accent', { logoFile: 'data:text/html,<script>1</script>', accentColor: 'red;}</style><script>1</script>' }],
  ])('keeps %s out of the markup', (_name, patch) => {
    const html = buildDocsHtml(project, { ...docsDefaultConfig, ...patch });
    // The page's own single script element is the only one.
    expect(html.match(/<script/gi)).toHaveLength(1);
    expect(html.match(/<\/script/gi)).toHaveLength(1);
    expect(html).not.toContain('<!--');
    expect(html).not.toContain('<img src=x');
    expect(html.match(/<\/style/gi)).toHaveLength(1);
  });

  it('writes the accents, the escaped title and no outside address', () => {
    const html = buildDocsHtml(project, { ...docsDefaultConfig, projectName: 'A & B', accentColor: '#3B82F6' });
    expect(html).toContain('<title id="page-title">A &amp; B API Explorer</title>');
    expect(html).toContain('--accent: #3b82f6;');
    expect(html).toContain('--accent-light: #559cff;');
    expect(html).toContain('--accent-10: #3b82f610;');
    expect(html).toContain('--accent-30: #3b82f630;');
    expect(html).not.toMatch(/https?:\/\/(?!www\.w3\.org\/2000\/svg)/);
    expect(html).not.toContain('__DOCS_');
  });

  it('offers the authorisation button and shows the logo only as settings say', () => {
    const logo = 'data:image/png;base64,iVBORw0KGgo=';
    const withAuth = buildDocsHtml(project, { ...docsDefaultConfig, logoFile: logo });
    expect(withAuth).toContain('id="auth-trigger-btn"');
    expect(withAuth).toContain(`<img class="brand-logo" src="${logo}" alt="Logo">`);
    const without = buildDocsHtml(project, { ...docsDefaultConfig, showAuth: false, logoText: 'x' });
    expect(without).not.toContain('id="auth-trigger-btn"');
    expect(without).toContain('<span class="brand-letter">X</span>');
  });
});
