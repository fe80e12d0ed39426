// The floor of a keystroke benchmark: the app's own page as drawn, saved
// without its script (the same DOM, styles and fonts), loaded again in the
// same window, the focused field focused again and scrolled as it was. Every
// function here runs in the page (through WebDriver or Playwright), so each
// is self-contained.

/**
 * In the app's page: the drawn document as one HTML text with no script.
 * Style sheets are inlined, and the files they name (fonts) as data
 * addresses, so the copy draws the same from any origin (about:blank in the
 * real window, whose navigation rules admit nothing else). The focused
 * element and every scrolled element are marked for `loadScriptlessPage`.
 */
export async function saveScriptlessPage() {
  const dataUrl = (url) =>
    fetch(url)
      .then((response) => response.blob())
      .then((blob) => new Promise((done) => {
        const reader = new FileReader();
        reader.onload = () => done(reader.result);
        reader.readAsDataURL(blob);
      }))
      .catch(() => url);
  const inlined = new Map();
  const sheets = [];
  for (const sheet of [...document.styleSheets, ...(document.adoptedStyleSheets ?? [])]) {
    const base = sheet.href ?? document.baseURI;
    let text = [...sheet.cssRules].map((rule) => rule.cssText).join('\n');
    for (const [, quoted] of text.matchAll(/url\(\s*["']?([^"')]+)["']?\s*\)/g)) {
      if (quoted.startsWith('data:') || inlined.has(quoted)) continue;
      inlined.set(quoted, await dataUrl(new URL(quoted, base).href));
    }
    text = text.replace(/url\(\s*["']?([^"')]+)["']?\s*\)/g, (whole, quoted) => (inlined.has(quoted) ? `url("${inlined.get(quoted)}")` : whole));
    sheets.push(sheet.media?.mediaText ? `@media ${sheet.media.mediaText} {\n${text}\n}` : text);
  }

  // Form state lives in properties; the copy takes it from attributes.
  for (const input of document.querySelectorAll('input')) {
    if (input.type === 'checkbox' || input.type === 'radio') input.toggleAttribute('checked', input.checked);
    else if (input.type !== 'file') input.setAttribute('value', input.value);
  }
  for (const area of document.querySelectorAll('textarea')) area.textContent = area.value;
  for (const element of document.querySelectorAll('*')) {
    if (element.scrollTop !== 0 || element.scrollLeft !== 0) element.setAttribute('data-bench-scroll', `${element.scrollTop},${element.scrollLeft}`);
  }
  document.activeElement?.setAttribute('data-bench-focus', '');

  const copy = document.documentElement.cloneNode(true);
  document.activeElement?.removeAttribute('data-bench-focus');
  for (const element of document.querySelectorAll('[data-bench-scroll]')) element.removeAttribute('data-bench-scroll');
  for (const element of copy.querySelectorAll('script, noscript, link, style, iframe')) element.remove();
  for (const element of copy.querySelectorAll('*')) {
    for (const attribute of [...element.attributes]) if (/^on/i.test(attribute.name)) element.removeAttribute(attribute.name);
  }
  const style = document.createElement('style');
  style.textContent = sheets.join('\n');
  copy.querySelector('head').prepend(style);
  const charset = document.createElement('meta');
  charset.setAttribute('charset', 'utf-8');
  copy.querySelector('head').prepend(charset);
  return `<!DOCTYPE html>\n${copy.outerHTML}`;
}

/**
 * In a blank page of the same window: writes the copy, waits for its fonts,
 * scrolls what was scrolled and puts the focus, caret at the end, where it
 * was. Resolves to whether the focus is there.
 */
export async function loadScriptlessPage(html) {
  document.open();
  document.write(html);
  document.close();
  await document.fonts.ready;
  for (const element of document.querySelectorAll('[data-bench-scroll]')) {
    const [top, left] = element.getAttribute('data-bench-scroll').split(',').map(Number);
    element.scrollTop = top;
    element.scrollLeft = left;
  }
  const field = document.querySelector('[data-bench-focus]');
  field?.focus();
  field?.setSelectionRange?.(field.value.length, field.value.length);
  await new Promise((done) => requestAnimationFrame(() => requestAnimationFrame(done)));
  return field !== null && document.activeElement === field;
}

/**
 * Static inputs with no script, of another style than the app's: one input
 * alone, or `count` rows of the table's shape. The field that takes the keys
 * is marked for `loadScriptlessPage`.
 */
export function staticInputsPage(count) {
  const focused = Math.floor(count / 2);
  const rows = Array.from(
    { length: count },
    (_, index) =>
      `<div class="row"><input type="checkbox" checked><input value="key${index}"><input value="{{host}}/value/${index}"${index === focused ? ' data-bench-focus' : ''}><input><button>x</button></div>`,
  ).join('');
  return `<!DOCTYPE html>\n<html><head><meta charset="utf-8"><style>.row { display: flex; gap: 6px; height: 34px; } input { font: 13px sans-serif; }</style></head><body>${rows}</body></html>`;
}
