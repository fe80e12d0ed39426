import type { UpdaterPhase } from './useAppUpdaterState';

export type StepState = 'done' | 'active' | 'wait';

/** The four steps of a signed update, in the order they happen. */
export const UPDATE_STEPS = ['Downloading', 'Verified', 'Installing', 'Restart'] as const;

/**
 * Each step's state for a phase. "Verified" is done only once the shell has
 * checked the signature, which it reports with the end of the download.
 */
export function updateStepStates(phase: UpdaterPhase): [StepState, StepState, StepState, StepState] {
  switch (phase) {
    case 'downloading':
      return ['active', 'wait', 'wait', 'wait'];
    case 'installing':
      return ['done', 'done', 'active', 'wait'];
    default:
      return ['done', 'done', 'done', 'active'];
  }
}

/** The dot before a step's label; the active one pulses. */
export function UpdateStepDot({ state }: { state: StepState }) {
  return <span className="vq-update-dot" data-state={state} aria-hidden="true" />;
}
