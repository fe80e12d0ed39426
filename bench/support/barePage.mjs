// The platform's floors: a page of bench/bare-page/ opened in a bare WebKitGTK
// window (build/test/bench/bare-page/vorq_bench_bare_page) that serves the
// built front end's files but runs none of the app. Needs a display, as the
// real-window benchmarks do (xvfb-run).
import { execFile } from 'node:child_process';
import { resolve } from 'node:path';

const repo = resolve(import.meta.dirname, '../..');
const BARE_PAGE = resolve(repo, 'build/test/bench/bare-page/vorq_bench_bare_page');
const UI_DIST = resolve(repo, 'build/ui-dist');

/** Opens `page` (a file of bench/bare-page/) in a fresh bare window; resolves with the figures it printed. */
export function runBarePage(page) {
  return new Promise((done, fail) => {
    execFile(BARE_PAGE, [UI_DIST, resolve(repo, 'bench/bare-page', page)], { timeout: 60_000 }, (error, stdout) => {
      if (error) return fail(new Error(`${page} in the bare window: ${error.message}`));
      const figures = JSON.parse(stdout.trim().split('\n').at(-1));
      if (figures.error) return fail(new Error(`${page} in the bare window: ${figures.error}`));
      done(figures);
    });
  });
}
