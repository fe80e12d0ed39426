import { describe, expect, it } from 'vitest';
import { buildPreviewDocument, PREVIEW_CONTENT_SECURITY_POLICY } from './buildPreviewDocument';

const policyMeta = `<meta http-equiv="Content-Security-Policy" content="${PREVIEW_CONTENT_SECURITY_POLICY}">`;

describe('buildPreviewDocument', () => {
  it('is empty for an empty body', () => {
    expect(buildPreviewDocument('', 'dark')).toBe('');
  });

  it('wraps a fragment in a whole document with the policy first', () => {
    const document = buildPreviewDocument('<p>hi</p>', 'light');
    expect(document.startsWith(`<!DOCTYPE html><html><head>${policyMeta}<style>`)).toBe(true);
    expect(document.endsWith('</style></head><body><p>hi</p></body></html>')).toBe(true);
  });

  it('puts the style block right after the body\u2019s own <head>, and the policy before all of the body', () => {
    const body = '<!DOCTYPE html><html><head><title>t</title></head><body><head></head></body></html>';
    const document = buildPreviewDocument(body, 'dark');
    expect(document.startsWith(`<!DOCTYPE html><html><head>${policyMeta}<!DOCTYPE html><html><head><style>`)).toBe(true);
    expect(document).toMatch(/<\/style><title>t<\/title><\/head><body><head><\/head><\/body><\/html>$/);
  });

  it('keeps the policy ahead of anything the body puts before its head', () => {
    const document = buildPreviewDocument('<script src="http://127.0.0.1:9/x.js"></script><head></head>', 'dark');
    expect(document.indexOf(policyMeta)).toBeLessThan(document.indexOf('<script'));
  });

  it('allows inline script and style and data:/blob: images only', () => {
    const directives = Object.fromEntries(
      PREVIEW_CONTENT_SECURITY_POLICY.split(';').map((part) => {
        const [name, ...sources] = part.trim().split(/\s+/);
        return [name, sources];
      }),
    );
    expect(directives).toEqual({
      'default-src': ["'none'"],
      'script-src': ["'unsafe-inline'"],
      'style-src': ["'unsafe-inline'"],
      'img-src': ['data:', 'blob:'],
    });
  });

  it.each([
    ['dark', ['color-scheme:dark', 'background-color:#1e1e1e', 'color:#e1e1e6', 'background:#18181b', 'background:#3f3f46', 'background:#52525b']],
    ['light', ['color-scheme:light', 'background-color:#ffffff', 'color:#121214', 'background:#f4f4f5', 'background:#d4d4d8', 'background:#a1a1aa']],
  ] as const)('draws the %s theme', (theme, parts) => {
    const document = buildPreviewDocument('<p>x</p>', theme);
    for (const part of parts) expect(document).toContain(part);
  });
});
