/** The generator's settings. */
export interface DocsConfig {
  projectName: string;
  /** Shown in the generator's preview and done screen only. */
  tagline: string;
  /** The logo mark's letter when there is no image (first character, upper-cased). */
  logoText: string;
  /** The logo image as a data URL, or empty. */
  logoFile: string;
  accentColor: string;
  /** Put in front of every request URL when set. */
  baseUrl: string;
  heroTitle: string;
  heroDescription: string;
  /** Whether the page offers its authorisation button. */
  showAuth: boolean;
}

export const DEFAULT_ACCENT = '#ff6200';

export const docsDefaultConfig: DocsConfig = {
  projectName: 'API Documentation',
  tagline: 'REST API v1.0',
  logoText: 'A',
  logoFile: '',
  accentColor: DEFAULT_ACCENT,
  baseUrl: '',
  heroTitle: 'The API docs your team deserves',
  heroDescription: 'Interactive, customizable documentation from your API collection.',
  showAuth: true,
};

export const docsAccentPresets = ['#ff6200', '#3b82f6', '#10b981', '#8b5cf6', '#ef4444', '#f59e0b', '#ec4899', '#06b6d4'] as const;

const HEX_RGB = /^#[0-9a-f]{6}$/i;

/**
 * The accent as a lower-case "#rrggbb". The page writes it into its style
 * sheet, so anything else (a shorter form, a name, a second declaration)
 * falls back to the default.
 */
export function accentOrDefault(color: string): string {
  return HEX_RGB.test(color) ? color.toLowerCase() : DEFAULT_ACCENT;
}

/** The title in lower case with every run of white space turned into "-". */
export function fileStem(projectName: string): string {
  return projectName.toLowerCase().replace(/\s+/g, '-');
}

/** The name the generated file is offered under. */
export function docsFileName(projectName: string): string {
  return `${fileStem(projectName)}-docs.html`;
}

const IMAGE_DATA_URL = /^data:image\/[a-z0-9.+-]+(?:;[a-z0-9=.+-]+)*(?:;base64)?,/i;

/** The logo only when it is an image data URL; the page never loads a logo from elsewhere. */
export function imageDataUrlOrEmpty(value: string): string {
  return IMAGE_DATA_URL.test(value) ? value : '';
}

/** The first character of the text upper-cased, or the fallback for an empty text. */
export function logoLetter(text: string, fallback: string): string {
  const first = Array.from(text)[0];
  return first === undefined ? fallback : first.toUpperCase();
}
