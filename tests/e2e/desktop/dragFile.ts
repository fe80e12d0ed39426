import { execFileSync, spawn } from 'node:child_process';
import { resolve } from 'node:path';
import { sleep } from './harness';

const DRAG_SOURCE = resolve('tests/e2e/desktop/tools/drag_source.py');

/**
 * A real drag from another X client: a small window offers `file`, the
 * pointer drags it through the given x positions (the app's window sits at
 * the screen's origin) and releases it at the last one.
 */
export async function dragFile(file: string, stops: number[]): Promise<void> {
  const source = spawn('/usr/bin/python3', [DRAG_SOURCE, '1350', '100', file], { stdio: ['ignore', 'pipe', 'inherit'] });
  try {
    await new Promise<void>((ready) => source.stdout!.once('data', () => ready()));
    const xdotool = (...args: string[]) => execFileSync('xdotool', args);
    xdotool('mousemove', '1420', '180');
    xdotool('mousedown', '1');
    let x = 1400;
    for (const stop of stops) {
      const step = stop < x ? -50 : 50;
      for (; step < 0 ? x > stop : x < stop; x += step) {
        xdotool('mousemove', String(x), '300');
        await sleep(30);
      }
    }
    await sleep(200);
    xdotool('mouseup', '1');
    await sleep(200);
  } finally {
    source.kill();
  }
}
