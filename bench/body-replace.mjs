// Replacing a 7.6 MB JSON body with 7 bytes in the real window: the body
// editor of the test build's editors page beside a bare code editor made on
// the same page with the same text. Each editor gets the whole text selected
// and `{"a":1}` typed over it as one edit; measured to the next painted
// frame, and for the body editor also until the page's request holds the
// new body (its handover is forced at once by leaving the editor).
//
// usage: xvfb-run -a node bench/body-replace.mjs [runs]
//   uses build/test/vorq, or VORQ_TEST_BINARY; needs port 8787 free
import { createServer } from 'vite';
import { startVorqService } from '../tests/vorq-service/server.mjs';

const runs = Number(process.argv[2] ?? 3);
const BODY_BYTES = 7_600_000;
const NEW_BODY = '{"a":1}';

const vite = await createServer({ configFile: false, server: { middlewareMode: true, hmr: false, ws: false }, appType: 'custom', logLevel: 'error' });
const { DesktopApp } = await vite.ssrLoadModule('/tests/e2e/desktop/harness.ts');
const service = await startVorqService({ port: 8787, log: () => {} });
const { token, member } = service.createSession('09120008888');
const workspaceId = service.store.workspaceList(member.id).workspaces[0].id;
service.store.createProject(workspaceId, { name: 'Bench' });

const app = await DesktopApp.launch();
const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];

/** Selects all of one editor's text, types the new body over it and times the frame after. */
function replaceInPage(which, text) {
  const editors = window.monaco.editor.getEditors();
  const editor = which === 'body' ? editors.find((candidate) => candidate.getContainerDomNode().closest('[aria-label="Body"]')) : window.bareEditor;
  editor.focus();
  editor.setSelection(editor.getModel().getFullModelRange());
  window.replaced = undefined;
  // Timed after this call returns, as a slow edit may outlast a script's time limit.
  setTimeout(() => {
    const started = performance.now();
    editor.trigger('keyboard', 'type', { text });
    requestAnimationFrame(() => setTimeout(() => (window.replaced = performance.now() - started), 0));
  }, 0);
}

async function replace(which) {
  await app.execute(replaceInPage, which, NEW_BODY);
  await app.waitFor(() => typeof window.replaced === 'number', 300_000);
  return app.execute(() => window.replaced);
}

try {
  await app.waitFor(() => document.readyState === 'complete');
  const origin = await app.execute(() => location.origin);
  await app.execute((stored) => localStorage.setItem('memberSession', stored), JSON.stringify({ member_token: token }));
  const samples = { body: [], handed: [], bare: [] };
  for (let run = 0; run < runs; run += 1) {
    await app.navigate(`${origin}/test-editors?workspace=${workspaceId}&bodyBytes=${BODY_BYTES}`);
    await app.waitFor(() => !!document.querySelector('[aria-label="Body"] .monaco-editor .view-lines') && !!window.monaco);
    // The bare editor: the code editor component alone, with the body's text.
    await app.execute(() => {
      const body = window.monaco.editor.getEditors().find((candidate) => candidate.getContainerDomNode().closest('[aria-label="Body"]'));
      const host = document.createElement('div');
      host.style.cssText = 'position:fixed;right:0;bottom:0;width:600px;height:300px;z-index:10';
      document.body.append(host);
      // Made after this call returns: a 7.6 MB editor takes longer than a script may run.
      setTimeout(() => {
        window.bareEditor = window.monaco.editor.create(host, { value: body.getValue(), language: 'json' });
      }, 0);
    });
    await app.waitFor(() => !!window.bareEditor, 300_000);
    await new Promise((done) => setTimeout(done, 2000));
    samples.bare.push(await replace('bare'));
    await new Promise((done) => setTimeout(done, 1000));
    samples.body.push(await replace('body'));
    // The handover, forced by leaving the editor: until the page's request holds the short body.
    await app.execute(() => {
      window.handed = undefined;
      const started = performance.now();
      document.activeElement?.blur();
      const check = () => {
        if (document.querySelector('[data-testid="request-json"]')) requestAnimationFrame(() => setTimeout(() => (window.handed = performance.now() - started), 0));
        else setTimeout(check, 1);
      };
      check();
    });
    await app.waitFor(() => typeof window.handed === 'number', 300_000);
    samples.handed.push(await app.execute(() => window.handed));
  }
  const ms = (value) => `${value.toFixed(0)} ms`;
  const body = median(samples.body);
  const bare = median(samples.bare);
  const handed = median(samples.handed);
  console.log(`replace a ${(BODY_BYTES / 1e6).toFixed(1)} MB body with 7 bytes, to the painted frame (median of ${runs}):`);
  console.log(`  body editor ${ms(body)}, then ${ms(handed)} until the page's request holds it; bare editor ${ms(bare)}`);
  console.log(`  body editor / bare editor = ${(body / bare).toFixed(1)} ×, with the handover ${((body + handed) / bare).toFixed(1)} × (goal ≤ 2 ×)`);
} finally {
  await app.quit();
  await service.close();
  await vite.close();
}
