// A Chromium performance trace of one page, read for the page's main thread:
// its longest tasks and, for each, the work inside it that took the most time
// (script functions, parsing, garbage collection, layout), so a benchmark can
// say what blocked the page and not only for how long.

import { writeFileSync } from 'node:fs';

const CATEGORIES = ['devtools.timeline', 'disabled-by-default-devtools.timeline', 'v8', 'v8.execute', 'blink', 'loading', 'toplevel'];

/**
 * Starts tracing the page's renderer; `stop()` resolves to the main thread's
 * tasks, each with `harness` set when the test driver caused it.
 */
export async function startMainThreadTrace(context, page) {
  const cdp = await context.newCDPSession(page);
  const events = [];
  cdp.on('Tracing.dataCollected', ({ value }) => events.push(...value));
  await cdp.send('Tracing.start', { traceConfig: { includedCategories: CATEGORIES }, transferMode: 'ReportEvents' });
  return {
    async stop() {
      const complete = new Promise((done) => cdp.once('Tracing.tracingComplete', done));
      await cdp.send('Tracing.end');
      await complete;
      await cdp.detach();
      // For a closer look in the browser's performance panel.
      if (process.env.VORQ_TRACE_FILE) writeFileSync(process.env.VORQ_TRACE_FILE, JSON.stringify({ traceEvents: events }));
      return mainThreadTasks(events);
    },
  };
}

/** The renderer main thread's tasks, each with its duration and its heaviest inner events. */
function mainThreadTasks(events) {
  const mains = events.filter((event) => event.ph === 'M' && event.name === 'thread_name' && event.args?.name === 'CrRendererMain');
  const threads = new Set(mains.map((event) => `${event.pid}:${event.tid}`));
  const onMain = events.filter((event) => threads.has(`${event.pid}:${event.tid}`) && event.ph === 'X' && event.dur !== undefined);
  // Tasks nest (a task run inside another's wait); only the outermost blocks the page.
  const all = onMain.filter((event) => event.name === 'RunTask' || event.name === 'ThreadControllerImpl::RunTask');
  all.sort((a, b) => a.ts - b.ts || b.dur - a.dur);
  const tasks = [];
  for (const task of all) {
    const last = tasks.at(-1);
    if (!last || task.ts >= last.ts + last.dur) tasks.push(task);
  }
  const origin = tasks[0]?.ts ?? 0;
  return tasks.map((task) => {
    const end = task.ts + task.dur;
    const inside = onMain.filter((event) => event !== task && event.ts >= task.ts && event.ts + event.dur <= end && event.name !== 'RunTask');
    // Work the test driver asks for (its queries and scripts) arrives as DevTools messages.
    const harness = inside.some((event) => String(event.args?.chrome_mojo_event_info?.mojo_interface_tag ?? '').includes('DevToolsSession'));
    return { atMs: (task.ts - origin) / 1000, ms: task.dur / 1000, harness, parts: heaviestParts(inside) };
  });
}

function label(event) {
  const data = event.args?.data ?? event.args?.beginData ?? {};
  if (data.functionName) return `${event.name} ${data.functionName}`;
  if (data.url) return `${event.name} ${String(data.url).replace(/^.*\//, '').slice(0, 40)}`;
  if (data.type) return `${event.name} ${data.type}`;
  return event.name;
}

/** Inner events by total time, leaving out the generic wrappers that only hold others. */
function heaviestParts(inside) {
  const wrappers = new Set(['ThreadControllerImpl::RunTask', 'RunMicrotasks', 'v8.run', 'V8.Execute', 'v8.callFunction', 'FunctionCall', 'EventDispatch', 'TimerFire']);
  const totals = new Map();
  for (const event of inside) {
    if (wrappers.has(event.name)) continue;
    const key = label(event);
    totals.set(key, (totals.get(key) ?? 0) + event.dur / 1000);
  }
  return [...totals.entries()].sort((a, b) => b[1] - a[1]).slice(0, 4);
}

/** The page's own tasks: those the test driver caused left out. */
export function pageTasks(tasks) {
  return tasks.filter((task) => !task.harness);
}

/** Lines for the longest `count` tasks: when each began, its duration and the heaviest work inside. */
export function describeLongTasks(tasks, count) {
  return [...tasks]
    .sort((a, b) => b.ms - a.ms)
    .slice(0, count)
    .map((task) => `at ${(task.atMs / 1000).toFixed(2).padStart(6)} s ${task.ms.toFixed(0).padStart(6)} ms  ${task.parts.map(([name, ms]) => `${name} ${ms.toFixed(0)}`).join(', ')}`);
}
