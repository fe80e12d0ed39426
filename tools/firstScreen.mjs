// Writes the sign-in screen, rendered ahead of time, into the built page:
// one <template> per theme, which the page's inline start-up script puts on
// show for a visitor without a session before the app's script has loaded.
// The app then takes that markup over (hydrates it) instead of drawing anew.
import { JSDOM } from 'jsdom';
import { createServer } from 'vite';

/** Where the templates go in index.html. */
export const FIRST_SCREEN_MARKER = '<!-- first-screen -->';

/**
 * Runs `render` with the page's globals of a fresh browser at "/login", and
 * a colour-scheme query that answers what `render`'s setter last chose; puts
 * the previous globals back afterwards.
 */
async function inBrowserGlobals(render) {
  const { window } = new JSDOM('<!doctype html><html><body></body></html>', { url: 'http://localhost/login' });
  let systemDark = false;
  window.matchMedia = (media) => ({ media, matches: systemDark, addEventListener() {}, removeEventListener() {} });
  const names = ['window', 'self', 'document', 'navigator', 'location', 'history', 'localStorage', 'matchMedia'];
  const saved = names.map((name) => [name, Object.getOwnPropertyDescriptor(globalThis, name)]);
  for (const name of names) {
    const value = name === 'window' || name === 'self' ? window : window[name];
    Object.defineProperty(globalThis, name, { value, configurable: true, writable: true });
  }
  try {
    return await render((dark) => {
      systemDark = dark;
    });
  } finally {
    for (const [name, descriptor] of saved) {
      if (descriptor) Object.defineProperty(globalThis, name, descriptor);
      else delete globalThis[name];
    }
    window.close();
  }
}

/** The sign-in screen's templates, rendered by the app's own modules. */
export async function renderFirstScreenTemplates(viteConfig) {
  const server = await createServer({
    ...viteConfig,
    configFile: false,
    logLevel: 'warn',
    appType: 'custom',
    // Only modules are loaded: nothing to watch, pre-bundle or push to a browser.
    server: { middlewareMode: true, hmr: false, ws: false, watch: null },
    optimizeDeps: { noDiscovery: true, include: [] },
  });
  try {
    return await inBrowserGlobals(async (setSystemDark) => {
      const { renderFirstScreenTemplates: render } = await server.ssrLoadModule('/shell/firstScreen.tsx');
      return render(setSystemDark);
    });
  } finally {
    await server.close();
  }
}

const ENTRY_SCRIPT = /<script type="module" crossorigin src="([^"]+)"><\/script>/g;

/**
 * The built page's tag that runs the app's code becomes a preload: the code
 * is fetched with the page, and the start-up script runs it, after the drawn
 * screen's first frame when there is one. Parsing and running that code
 * takes longer than drawing the screen, and a module tag would hold the
 * first frame back until it had run.
 */
export function startAppFromStartUpScript(html) {
  const entries = [...html.matchAll(ENTRY_SCRIPT)];
  if (entries.length !== 1) throw new Error(`the built index.html has ${entries.length} entry scripts, expected 1`);
  return html.replace(ENTRY_SCRIPT, (_tag, src) => `<link rel="modulepreload" crossorigin href="${src}" data-app-entry>`);
}

/** The build's index.html gets the templates; the development server's page starts without them. */
export function firstScreenPlugin({ root, envDir, plugins }) {
  return {
    name: 'vorq-first-screen',
    apply: 'build',
    transformIndexHtml: {
      order: 'post',
      async handler(html) {
        if (!html.includes(FIRST_SCREEN_MARKER)) throw new Error(`index.html has no ${FIRST_SCREEN_MARKER}`);
        const templates = await renderFirstScreenTemplates({ root, envDir, plugins });
        return startAppFromStartUpScript(html.replace(FIRST_SCREEN_MARKER, () => templates));
      },
    },
  };
}
