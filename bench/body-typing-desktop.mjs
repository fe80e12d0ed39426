// What one key costs in the body editor of the real window, against the
// same editor alone in a bare WebKitGTK window (the floor). Real X keys are
// typed 5 ms apart, faster than either page takes them; the engine hands the
// page one key at a time, so the time between two keydowns the page sees is
// what one key costs it, and the wait after the last key is how far typing
// fell behind.
//
// usage: xvfb-run -a -s "-screen 0 1600x1000x24" node bench/body-typing-desktop.mjs [rounds]
//   uses build/test/vorq, or VORQ_TEST_BINARY; needs port 8787 free
import { execFileSync, spawn } from 'node:child_process';
import { resolve } from 'node:path';
import { createInterface } from 'node:readline';
import { createServer } from 'vite';

const rounds = Number(process.argv[2] ?? 3);
// Quotes and brackets the editor closes by itself, typed over again.
const TYPED = '{"tags": ["a", "b"], "n": 12, "s": {"k": [1, 2, 3]}, "t": "done"}';
const repo = resolve(import.meta.dirname, '..');

const xdotool = (...args) => execFileSync('xdotool', args, { encoding: 'utf8' });

/** Types the text as real keys; answers how long sending them took. */
function typeKeys() {
  const started = performance.now();
  xdotool('type', '--delay', '5', TYPED);
  return performance.now() - started;
}

/** The figures of one typing run, from the keydown times the page noted. */
function figures(times, sendingTook) {
  const gaps = times.slice(1).map((time, index) => time - times[index]).sort((a, b) => a - b);
  return { perKey: gaps[Math.floor(gaps.length / 2)], behind: times.at(-1) - times[0] - sendingTook };
}

/** Types into the body editor of a window brought to an empty JSON body. */
async function typeIntoApp(app) {
  const samples = [];
  for (let round = 0; round < rounds; round += 1) {
    const box = await app.execute(() => {
      window.__typed = [];
      window.__characters = 0;
      const editor = monaco.editor.getEditors().find((one) => document.querySelector('.vq-body__editor').contains(one.getContainerDomNode()));
      editor.setValue('');
      editor.focus();
      if (!window.__typedListening) {
        window.__typedListening = true;
        window.addEventListener('keydown', (event) => {
          window.__typed.push(performance.now());
          if (event.key.length === 1) window.__characters += 1;
        }, true);
      }
      const rect = document.querySelector('.vq-body__editor .view-lines').getBoundingClientRect();
      return { x: Math.round(rect.left + 40), y: Math.round(rect.top + 10) };
    });
    xdotool('mousemove', String(box.x), String(box.y));
    const sendingTook = typeKeys();
    await app.waitFor(new Function(`return window.__characters >= ${TYPED.length}`), 30_000);
    const times = await app.execute(() => window.__typed);
    const text = await app.execute(bodyEditorText);
    if (text !== TYPED) console.warn(`app round ${round}: the editor holds ${text}`);
    samples.push(figures(times, sendingTook));
  }
  return samples;
}

/** The bare page notes each keydown and reports once all have come. */
async function typeIntoBarePage() {
  const bare = spawn(resolve(repo, 'build/test/bench/bare-page/vorq_bench_bare_page'), [resolve(repo, 'build/ui-dist'), resolve(repo, 'bench/bare-page/code-editor-typing.html')], { stdio: ['ignore', 'pipe', 'inherit'] });
  const lines = createInterface({ input: bare.stdout });
  const next = () => new Promise((done) => lines.once('line', done));
  const ready = JSON.parse(await next());
  xdotool('mousemove', String(ready.x), String(ready.y));
  const sendingTook = typeKeys();
  const result = JSON.parse(await next());
  if (result.text !== TYPED) console.warn(`bare page: the editor holds ${result.text}`);
  return figures(result.times, sendingTook);
}

const vite = await createServer({ configFile: false, server: { middlewareMode: true, hmr: false, ws: false }, appType: 'custom', logLevel: 'error' });
const { launchOnEmptyJsonBody, bodyEditorText } = await vite.ssrLoadModule('/tests/e2e/desktop/bodyEditor.ts');
const { startServiceForApp } = await vite.ssrLoadModule('/tests/e2e/desktop/service.ts');
const service = await startServiceForApp();
const app = [];
const bare = [];
try {
  const desktop = await launchOnEmptyJsonBody(service, '09125550001', 'http://127.0.0.1:9/orders');
  try {
    app.push(...(await typeIntoApp(desktop)));
  } finally {
    await desktop.quit();
  }
  for (let round = 0; round < rounds; round += 1) bare.push(await typeIntoBarePage());
} finally {
  await service.close();
  await vite.close();
}

const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];
const line = (samples, key) => `median ${median(samples.map((s) => s[key])).toFixed(1)} ms (${samples.map((s) => s[key].toFixed(1)).join(', ')})`;
console.log(`${TYPED.length} real keys 5 ms apart into the JSON body editor of the real window: per key ${line(app, 'perKey')}; last key taken after the last sent ${line(app, 'behind')}`);
console.log(`the same keys into the editor alone in a bare WebKitGTK window (the floor): per key ${line(bare, 'perKey')}; last key taken ${line(bare, 'behind')}`);
