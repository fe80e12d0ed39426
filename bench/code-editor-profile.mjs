// Where the code editor's cold load goes in Chromium: the editors page of a
// production build, loaded fresh, with a CPU profile sampled every 100 µs and
// then, in a second fresh load, a trace of style and layout work. Both cover
// the span from the first request for the editor's files to the first editor
// ready, and print the functions with the most self time, the time per
// script file, and each style recalculation and layout with the script that
// forced it.
//
// usage: node bench/code-editor-profile.mjs [top] [file.cpuprofile]
//   the second argument keeps the CPU profile, for DevTools' Performance panel
import { mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { chromium } from 'playwright-core';
import { startVorqService } from '../tests/vorq-service/server.mjs';
import { buildAndServePage } from './support/builtPage.mjs';

const top = Number(process.argv[2] ?? 25);
const keepProfileAs = process.argv[3];
const service = await startVorqService({ port: 0, log: () => {} });
process.env.VITE_API_BASE_URL = service.apiBaseUrl;
process.env.VITE_REALTIME_HOST = '127.0.0.1';
process.env.VITE_REALTIME_PORT = String(service.port);
process.env.VITE_REALTIME_USE_TLS = 'false';
process.env.VITE_TEST_PAGES = 'true';
const builtPage = await buildAndServePage('vorq-bench-editor-profile-');

const profileDir = mkdtempSync(join(tmpdir(), 'vorq-bench-chromium-'));
const context = await chromium.launchPersistentContext(profileDir, {
  executablePath: '/usr/bin/chromium',
  headless: true,
  args: ['--no-sandbox', '--disable-gpu', '--disable-background-networking', '--disable-component-update', '--disable-sync'],
  viewport: { width: 1440, height: 900 },
});
await context.route('**/*', (route) => (new URL(route.request().url()).hostname === '127.0.0.1' ? route.continue() : route.abort()));

let mobile = 0;
/** A fresh page of the editors host; `during(cdp)` starts the recording and returns how to stop it. */
async function coldLoad(during) {
  mobile += 1;
  const { member, token } = service.createSession(`0912555${String(mobile).padStart(4, '0')}`);
  const workspaceId = service.store.workspaceList(member.id).workspaces[0].id;
  const page = await context.newPage();
  await page.addInitScript((session) => localStorage.setItem('memberSession', session), JSON.stringify({ member_token: token }));
  const cdp = await context.newCDPSession(page);
  const stop = await during(cdp);
  await page.goto(`${builtPage.url}/test-editors?workspace=${workspaceId}`);
  await page.waitForFunction(() => typeof window.editorReadyAt === 'number', null, { timeout: 60_000 });
  const span = await page.evaluate(() => {
    const files = performance.getEntriesByType('resource').filter((entry) => entry.name.includes('/monaco/vs/'));
    const start = Math.min(...files.map((entry) => entry.startTime));
    return { ms: window.editorReadyAt - start };
  });
  const recorded = await stop();
  await page.close();
  return { span, recorded };
}

const shortUrl = (url) => (url ? url.replace(/^.*\/(monaco\/vs|assets)\//, '$1/') : '(native)');
const fmt = (us) => `${(us / 1000).toFixed(1).padStart(7)} ms`;
const table = (title, totals, total) => {
  console.log(`\n${title}`);
  for (const [name, us] of [...totals].sort((a, b) => b[1] - a[1]).slice(0, top)) console.log(`${fmt(us)} ${((100 * us) / total).toFixed(1).padStart(5)} %  ${name}`);
};

// The CPU profile. Its clock is not the page's, so the span is taken from
// its first sample in the editor's files on, for as long as the load took.
{
  const { span, recorded: profile } = await coldLoad(async (cdp) => {
    await cdp.send('Profiler.enable');
    await cdp.send('Profiler.setSamplingInterval', { interval: 100 });
    await cdp.send('Profiler.start');
    return async () => (await cdp.send('Profiler.stop')).profile;
  });
  if (keepProfileAs) writeFileSync(keepProfileAs, JSON.stringify(profile));
  const nodes = new Map(profile.nodes.map((node) => [node.id, node]));
  let time = profile.startTime;
  const samples = profile.samples.map((id, index) => ({ node: nodes.get(id), time: (time += profile.timeDeltas[index]), us: profile.timeDeltas[index + 1] ?? 0 }));
  const firstEditorSample = samples.findIndex(({ node }) => node.callFrame.url.includes('/monaco/vs/'));
  const inSpan = samples.slice(firstEditorSample).filter(({ time }) => time <= samples[firstEditorSample].time + span.ms * 1000);
  const byFunction = new Map();
  const byFile = new Map();
  // Inclusive time of named functions (each counted once per sample), to
  // see which parts of the editor's creation cost the most.
  const parents = new Map();
  for (const node of profile.nodes) for (const child of node.children ?? []) parents.set(child, node);
  const inclusive = new Map();
  let total = 0;
  for (const { node, us } of inSpan) {
    const seen = new Set();
    for (let at = node; at; at = parents.get(at.id)) {
      const { functionName, url, lineNumber } = at.callFrame;
      if (!functionName || functionName.length < 4) continue;
      const key = `${functionName}  ${shortUrl(url)}:${lineNumber + 1}`;
      if (seen.has(key)) continue;
      seen.add(key);
      inclusive.set(key, (inclusive.get(key) ?? 0) + us);
    }
    const frame = node.callFrame;
    const name = `${frame.functionName || '(anonymous)'}  ${shortUrl(frame.url)}:${frame.lineNumber + 1}:${frame.columnNumber + 1}`;
    byFunction.set(name, (byFunction.get(name) ?? 0) + us);
    byFile.set(shortUrl(frame.url), (byFile.get(shortUrl(frame.url)) ?? 0) + us);
    total += us;
  }
  console.log(`CPU profile: cold load ${span.ms.toFixed(0)} ms (goal ≤ 800 ms), ${fmt(total)} sampled from the first sample in the editor's files`);
  table('self time by function', byFunction, total);
  table('self time by file', byFile, total);
  table('inclusive time of named functions (names of four letters or more)', inclusive, total);
}

// The trace: main-thread events in the span, by name, and each style
// recalculation and layout over 1 ms with the script that forced it.
{
  const { span, recorded: events } = await coldLoad(async (cdp) => {
    const events = [];
    cdp.on('Tracing.dataCollected', ({ value }) => events.push(...value));
    await cdp.send('Tracing.start', {
      categories: 'devtools.timeline,disabled-by-default-devtools.timeline,disabled-by-default-devtools.timeline.stack,v8.execute,blink.user_timing',
      transferMode: 'ReportEvents',
    });
    return async () => {
      const done = new Promise((resolve) => cdp.once('Tracing.tracingComplete', resolve));
      await cdp.send('Tracing.end');
      await done;
      return events;
    };
  });
  const main = events.find((event) => event.name === 'TracingStartedInBrowser')?.args?.data?.frames?.[0]?.processId;
  const renderer = events.filter((event) => event.ph === 'X' && (main === undefined || event.pid === main));
  const firstEditorEvent = renderer.find((event) => JSON.stringify(event.args ?? {}).includes('/monaco/vs/'));
  const from = firstEditorEvent?.ts ?? 0;
  const until = from + span.ms * 1000;
  const inSpan = renderer.filter((event) => event.ts >= from && event.ts <= until);
  const byName = new Map();
  for (const event of inSpan) byName.set(event.name, (byName.get(event.name) ?? 0) + (event.dur ?? 0));
  console.log(`\ntrace: cold load ${span.ms.toFixed(0)} ms (goal ≤ 800 ms); from the first event naming the editor's files`);
  table('main-thread events by name (inclusive, nested events count in each)', byName, span.ms * 1000);
  // The main thread's tasks over 5 ms in turn: what the load waits on.
  console.log('\nmain-thread tasks over 5 ms, with what they ran');
  const threadOf = (event) => `${event.pid}:${event.tid}`;
  const mainThread = threadOf(inSpan.find((event) => event.name === 'EvaluateScript') ?? inSpan[0]);
  for (const task of inSpan.filter((event) => event.name === 'RunTask' && threadOf(event) === mainThread && event.dur > 5000)) {
    const inner = inSpan.filter((event) => threadOf(event) === mainThread && event !== task && event.ts >= task.ts && event.ts < task.ts + task.dur && event.dur > 0);
    const what = inner
      .filter((event) => ['EvaluateScript', 'FunctionCall', 'TimerFire', 'FireAnimationFrame', 'RunMicrotasks', 'UpdateLayoutTree', 'Layout', 'ParseAuthorStyleSheet', 'v8.compile', 'EventDispatch'].includes(event.name))
      .sort((a, b) => b.dur - a.dur)
      .slice(0, 3)
      .map((event) => {
        const data = event.args?.data ?? event.args?.beginData ?? {};
        const where = data.url ? ` ${shortUrl(data.url)}` : data.functionName ? ` ${data.functionName}` : '';
        return `${event.name}${where} ${(event.dur / 1000).toFixed(0)}`;
      });
    console.log(`${fmt(task.dur)} at +${((task.ts - from) / 1000).toFixed(0).padStart(5)} ms  ${what.join('; ')}`);
  }

  console.log('\nstyle recalculations and layouts over 1 ms, with the script that forced them');
  for (const event of inSpan.filter((event) => ['UpdateLayoutTree', 'Layout'].includes(event.name) && event.dur > 1000)) {
    const data = event.args?.beginData ?? event.args?.data ?? {};
    const frame = data.stackTrace?.[0];
    const forcedBy = frame ? `${frame.functionName || '(anonymous)'} ${shortUrl(frame.url)}:${frame.lineNumber}` : 'the frame (not forced)';
    const elements = data.elementCount ?? data.dirtyObjects ?? '';
    console.log(`${fmt(event.dur)} at +${((event.ts - from) / 1000).toFixed(0)} ms  ${event.name}${elements ? ` (${elements} elements/objects)` : ''}  ${forcedBy}`);
  }
}

await context.close();
rmSync(profileDir, { recursive: true, force: true });
await builtPage.close();
await service.close();
