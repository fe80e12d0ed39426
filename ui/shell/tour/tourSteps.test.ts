import { describe, expect, it } from 'vitest';
import { TOUR_STEPS, stepInDirection } from './tourSteps';

const without = (...missing: string[]) => (target: string) => !missing.includes(target);

describe('tour step navigation', () => {
  it.each([
    // [from (1-based), direction, missing targets, lands on (1-based)]
    [7, 1, ['realtime-status-btn'], 9],
    [9, -1, ['realtime-status-btn'], 7],
    [7, 1, [], 8],
    [1, 1, ['new-project-btn', 'sidebar-tree'], 4],
    [4, -1, ['new-project-btn', 'sidebar-tree'], 1],
    [9, 1, [], 10], // past the last step: the tour ends
    [8, 1, ['account-menu'], 10],
    [2, -1, ['workspace-switcher'], 0],
  ] as const)('step %i moving %i with %j missing → %i', (from, direction, missing, to) => {
    expect(stepInDirection(from - 1, direction, without(...missing)) + 1).toBe(to);
  });

  it('has the nine steps in order', () => {
    expect(TOUR_STEPS.map((step) => step.target)).toEqual([
      'workspace-switcher',
      'new-project-btn',
      'sidebar-tree',
      'request-bar',
      'environments-btn',
      'export-docs-btn',
      'auto-request-btn',
      'realtime-status-btn',
      'account-menu',
    ]);
  });
});
