import pageScript from './docsPage.js?raw';
import pageTemplate from './docsPage.template.html?raw';

/** What the page is written with, beside its data. */
export interface DocsPageSettings {
  projectName: string;
  /** An image data URL, or empty for the letter mark. */
  logoFile: string;
  logoText: string;
  showAuth: boolean;
  /** "#rrggbb" both. */
  accent: string;
  accentLight: string;
}

const MARKUP_ESCAPES: Record<string, string> = { '&': '&amp;', '<': '&lt;', '>': '&gt;', '"': '&quot;', "'": '&#39;' };

/** Text made safe for element content and quoted attribute values. */
export function escapeHtml(text: string): string {
  return text.replace(/[&<>"']/g, (char) => MARKUP_ESCAPES[char] ?? char);
}

const SCRIPT_ESCAPES: Record<string, string> = {
  '<': '\\u003c',
  '>': '\\u003e',
  '&': '\\u0026',
  '\u2028': '\\u2028',
  '\u2029': '\\u2029',
};

/**
 * Two-space JSON that can sit inside a <script> element: no "<" (so no
 * "</script>" or "<!--"), ">" or "&" of the data survives as itself. These
 * characters only occur inside JSON strings, where the escapes mean the same.
 */
export function scriptSafeJson(value: unknown): string {
  return JSON.stringify(value, null, 2).replace(/[<>&\u2028\u2029]/g, (char) => SCRIPT_ESCAPES[char] ?? char);
}

/**
 * Replaces every `__DOCS_NAME__` in one pass, through a function, so an
 * inserted value is never read again and its "$&" or "$1" stays literal.
 */
export function fillPlaceholders(template: string, values: Readonly<Record<string, string>>): string {
  return template.replace(/__DOCS_([A-Z0-9_]+)__/g, (placeholder, name: string) =>
    Object.hasOwn(values, name) ? (values[name] as string) : placeholder,
  );
}

const LOCK_ICON =
  '<svg viewBox="0 0 24 24" fill="none" stroke="currentColor" stroke-width="2" stroke-linecap="round" stroke-linejoin="round" aria-hidden="true"><path d="M6 10V7a6 6 0 0 1 12 0v3M5 10h14v11H5z"/></svg>';

function brandLogo(settings: DocsPageSettings): string {
  if (settings.logoFile !== '') return `<img class="brand-logo" src="${escapeHtml(settings.logoFile)}" alt="Logo">`;
  const letter = Array.from(settings.logoText)[0]?.toUpperCase() ?? 'V';
  return `<span class="brand-letter">${escapeHtml(letter)}</span>`;
}

/** The standalone page: markup, style, data and script in one text. */
export function writeDocsPage(data: unknown, settings: DocsPageSettings): string {
  return fillPlaceholders(pageTemplate, {
    PAGE_TITLE: escapeHtml(`${settings.projectName} API Explorer`),
    ACCENT: settings.accent,
    ACCENT_LIGHT: settings.accentLight,
    ACCENT_10: `${settings.accent}10`,
    ACCENT_30: `${settings.accent}30`,
    BRAND_LOGO: brandLogo(settings),
    BRAND_NAME: escapeHtml(settings.projectName || 'API'),
    AUTH_BUTTON: settings.showAuth ? `<button type="button" class="auth-btn" id="auth-trigger-btn">${LOCK_ICON}Authorize Key</button>` : '',
    DATA: scriptSafeJson(data),
    SCRIPT: pageScript,
  });
}
