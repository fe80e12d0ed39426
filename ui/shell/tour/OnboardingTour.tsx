import { useCallback, useEffect, useMemo, useRef, useState } from 'react';
import { ACTIONS, EVENTS, Joyride, STATUS, type EventData, type Step } from 'react-joyride';
import { useAppTheme } from '../../kit';
import { PENDING_TOUR_KEY } from '../../workspaces';
import { OPEN_ONBOARDING_TOUR_EVENT } from '../header';
import { TOUR_STEPS, stepInDirection, targetOnPage, tourSelector } from './tourSteps';

export const TOUR_COMPLETED_KEY = 'vorq_tour_completed';
const START_DELAY_MS = 600;
const ACCENT = 'hsl(25 95% 53%)';

function readFlag(key: string): boolean {
  try {
    return localStorage.getItem(key) === '1';
  } catch {
    return false;
  }
}

function writeFlags(set: string | null, remove: string): void {
  try {
    if (set) localStorage.setItem(set, '1');
    localStorage.removeItem(remove);
  } catch {
    // Without storage the flags only lose their effect on the next load.
  }
}

const STEPS: Step[] = TOUR_STEPS.map((step, index) => ({
  target: tourSelector(step.target),
  title: step.title,
  content: step.content,
  // The first tooltip opens directly, without a beacon to click.
  skipBeacon: index === 0,
}));

/** The guided tour of the main screen: once after the referral step, and again from the settings. */
export function OnboardingTour() {
  const { resolvedTheme } = useAppTheme();
  const [run, setRun] = useState(false);
  const [stepIndex, setStepIndex] = useState(0);
  const directionRef = useRef<1 | -1>(1);

  const start = useCallback(() => {
    directionRef.current = 1;
    setStepIndex(stepInDirection(-1, 1, targetOnPage));
    setRun(true);
  }, []);

  const finish = useCallback(() => {
    writeFlags(TOUR_COMPLETED_KEY, PENDING_TOUR_KEY);
    setRun(false);
  }, []);

  useEffect(() => {
    if (!readFlag(PENDING_TOUR_KEY)) return;
    const timer = window.setTimeout(start, START_DELAY_MS);
    return () => window.clearTimeout(timer);
  }, [start]);

  useEffect(() => {
    const restart = () => {
      writeFlags(null, PENDING_TOUR_KEY);
      start();
    };
    window.addEventListener(OPEN_ONBOARDING_TOUR_EVENT, restart);
    return () => window.removeEventListener(OPEN_ONBOARDING_TOUR_EVENT, restart);
  }, [start]);

  const move = useCallback(
    (from: number, direction: 1 | -1) => {
      directionRef.current = direction;
      const next = stepInDirection(from, direction, targetOnPage);
      if (next >= TOUR_STEPS.length) finish();
      else setStepIndex(Math.max(next, 0));
    },
    [finish],
  );

  const onEvent = useCallback(
    (data: EventData) => {
      if (data.status === STATUS.FINISHED || data.status === STATUS.SKIPPED || data.action === ACTIONS.SKIP) {
        finish();
        return;
      }
      if (data.type === EVENTS.TARGET_NOT_FOUND) move(data.index, directionRef.current);
      else if (data.type === EVENTS.STEP_AFTER) {
        if (data.action === ACTIONS.NEXT) move(data.index, 1);
        else if (data.action === ACTIONS.PREV) move(data.index, -1);
        else if (data.action === ACTIONS.CLOSE) finish();
      }
    },
    [finish, move],
  );

  const dark = resolvedTheme === 'dark';
  const options = useMemo(
    () => ({
      primaryColor: ACCENT,
      width: 320,
      zIndex: 10000,
      showProgress: true,
      overlayClickAction: false as const,
      backgroundColor: dark ? '#141416' : '#ffffff',
      textColor: dark ? '#ececef' : '#1b1b1f',
      overlayColor: dark ? 'rgba(0, 0, 0, 0.7)' : 'rgba(0, 0, 0, 0.4)',
      arrowColor: dark ? '#141416' : '#ffffff',
      buttons: ['back', 'close', 'primary', 'skip'] as ('back' | 'close' | 'primary' | 'skip')[],
    }),
    [dark],
  );

  return (
    <Joyride
      steps={STEPS}
      run={run}
      stepIndex={stepIndex}
      continuous
      scrollToFirstStep
      onEvent={onEvent}
      options={options}
      styles={{ spotlight: { stroke: ACCENT, strokeWidth: 2 } }}
      locale={{ back: 'Back', close: 'Close', last: 'Finish', next: 'Next →', nextWithProgress: 'Next →', skip: 'Skip tour' }}
    />
  );
}
