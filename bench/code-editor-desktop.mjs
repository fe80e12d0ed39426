// The code editor's cold load in the real window: a fresh window of the test
// build opens the editors page, and the time runs from the first request for
// the editor's files (on the app's own scheme) to the first editor ready,
// and on to the first frame that shows it.
// Given a second executable, the two are launched in turn, so both see the
// same load on the machine. Each round also opens the editor alone in a bare
// WebKitGTK window, with none of the app: the platform's floor for this load,
// taken to the same events (the editor created, its first frame), and the
// ratios of the two.
//
// usage: xvfb-run -a node bench/code-editor-desktop.mjs [runs] [other executable]
//   uses build/test/vorq, or VORQ_TEST_BINARY; needs port 8787 free
import { resolve } from 'node:path';
import { createServer } from 'vite';
import { startVorqService } from '../tests/vorq-service/server.mjs';
import { runBarePage } from './support/barePage.mjs';

const runs = Number(process.argv[2] ?? 5);
const vite = await createServer({ configFile: false, server: { middlewareMode: true, hmr: false, ws: false }, appType: 'custom', logLevel: 'error' });
const { DesktopApp, APP_BINARY } = await vite.ssrLoadModule('/tests/e2e/desktop/harness.ts');
const binaries = [APP_BINARY, ...(process.argv[3] ? [resolve(process.argv[3])] : [])];
const service = await startVorqService({ port: 8787, log: () => {} });

let mobile = 0;
async function coldLoad(binary) {
  mobile += 1;
  const { token, member } = service.createSession(`0912777${String(mobile).padStart(4, '0')}`);
  const workspaceId = service.store.workspaceList(member.id).workspaces[0].id;
  const app = await DesktopApp.launch({ binary });
  try {
    await app.waitFor(() => document.readyState === 'complete');
    const origin = await app.execute(() => location.origin);
    await app.execute((stored) => localStorage.setItem('memberSession', stored), JSON.stringify({ member_token: token }));
    await app.navigate(`${origin}/test-editors?workspace=${workspaceId}`);
    await app.waitFor(() => typeof window.editorReadyAt === 'number', 60_000);
    // Builds from before the page noted the first frame have none to give.
    await app.waitFor(() => typeof window.editorPaintedAt === 'number' || performance.now() - window.editorReadyAt > 5_000);
    // The app's scheme leaves no resource timing: the page notes when it first
    // asked for the editor's files.
    return await app.execute(() => ({ ready: window.editorReadyAt - window.editorRequestedAt, painted: window.editorPaintedAt - window.editorRequestedAt }));
  } finally {
    await app.quit();
  }
}

const samples = binaries.map(() => ({ ready: [], painted: [] }));
const bare = { moduleReady: [], created: [], painted: [] };
try {
  for (let run = 0; run < runs; run += 1) {
    for (const [index, binary] of binaries.entries()) {
      const { ready, painted } = await coldLoad(binary);
      samples[index].ready.push(ready);
      samples[index].painted.push(painted ?? Number.NaN);
    }
    const floor = await runBarePage('code-editor.html');
    for (const step of Object.keys(bare)) bare[step].push(floor[step]);
  }
} finally {
  await service.close();
  await vite.close();
}

const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];
const line = (values) => `median ${median(values).toFixed(0)} ms (${values.map((value) => value.toFixed(0)).join(', ')})`;
for (const [index, binary] of binaries.entries()) {
  const { ready, painted } = samples[index];
  console.log(`code editor cold load in the real window, ${binary}: first request for its files to editor ready (goal ≤ 800 ms): ${line(ready)}`);
  if (!painted.some(Number.isNaN)) console.log(`  and to the first frame that shows it: ${line(painted)}`);
}
console.log(
  `the editor alone in a bare WebKitGTK window (the floor), from its first request: module ready ${line(bare.moduleReady)}; editor created ${line(bare.created)}; first frame ${line(bare.painted)}`,
);
for (const [index, binary] of binaries.entries()) {
  const { ready, painted } = samples[index];
  const ratio = (mine, floor) => (median(mine) / median(floor)).toFixed(2);
  console.log(
    `${binary}, same rounds: editor ready ${median(ready).toFixed(0)} ms against the bare editor created at ${median(bare.created).toFixed(0)} ms: ${ratio(ready, bare.created)} × (goal ≤ 1.3 ×)` +
      (painted.some(Number.isNaN) ? '' : `; first frame ${median(painted).toFixed(0)} ms against the bare first frame at ${median(bare.painted).toFixed(0)} ms: ${ratio(painted, bare.painted)} ×`),
  );
}
