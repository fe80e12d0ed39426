import type { ResolvedTheme } from '../../kit';

/**
 * What a previewed page may load: its own inline scripts and styles and
 * images carried in the document itself. Everything else (images, styles,
 * fonts, fetches, frames from any address) is refused, so a response can
 * neither reach a server past the proxy setting and the request log nor
 * tell anyone it was opened.
 */
export const PREVIEW_CONTENT_SECURITY_POLICY =
  "default-src 'none'; script-src 'unsafe-inline'; style-src 'unsafe-inline'; img-src data: blob:";

interface PreviewColours {
  background: string;
  text: string;
  track: string;
  thumb: string;
  thumbHover: string;
}

const previewColours: Record<ResolvedTheme, PreviewColours> = {
  dark: { background: '#1e1e1e', text: '#e1e1e6', track: '#18181b', thumb: '#3f3f46', thumbHover: '#52525b' },
  light: { background: '#ffffff', text: '#121214', track: '#f4f4f5', thumb: '#d4d4d8', thumbHover: '#a1a1aa' },
};

function previewStyle(theme: ResolvedTheme): string {
  const colours = previewColours[theme];
  return (
    '<style>' +
    `:root{color-scheme:${theme};}` +
    `html,body{background-color:${colours.background};color:${colours.text};margin:0;padding:16px;` +
    "font-family:system-ui, -apple-system, BlinkMacSystemFont, 'Segoe UI', Roboto, sans-serif;line-height:1.5;overflow:auto;}" +
    '::-webkit-scrollbar{width:10px;height:10px;}' +
    `::-webkit-scrollbar-track{background:${colours.track};}` +
    `::-webkit-scrollbar-thumb{background:${colours.thumb};border:2px solid ${colours.background};border-radius:6px;}` +
    `::-webkit-scrollbar-thumb:hover{background:${colours.thumbHover};}` +
    '</style>'
  );
}

// The policy comes first, before anything of the response, so it governs all
// of it; the response's own doctype, <html> and <head> after it merge into
// the elements already open.
const PREVIEW_PREAMBLE = `<!DOCTYPE html><html><head><meta http-equiv="Content-Security-Policy" content="${PREVIEW_CONTENT_SECURITY_POLICY}">`;

/**
 * The document the preview frame shows for a response body: the theme's
 * style block inside the body's own head when it has one, else around the
 * body as a whole document. Empty for an empty body.
 */
export function buildPreviewDocument(body: string, theme: ResolvedTheme): string {
  if (body === '') return '';
  const style = previewStyle(theme);
  const head = body.indexOf('<head>');
  if (head !== -1) {
    const afterHead = head + '<head>'.length;
    return PREVIEW_PREAMBLE + body.slice(0, afterHead) + style + body.slice(afterHead);
  }
  return `${PREVIEW_PREAMBLE}${style}</head><body>${body}</body></html>`;
}
