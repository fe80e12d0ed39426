import { useEffect, useState } from 'react';

const TICK_MS = 100;

/**
 * Milliseconds since `running` turned true, updated every 100 ms from a
 * monotonic clock; 0 while not running.
 */
export function useSendingElapsed(running: boolean): number {
  const [elapsed, setElapsed] = useState(0);
  useEffect(() => {
    if (!running) return;
    const started = performance.now();
    const timer = window.setInterval(() => setElapsed(performance.now() - started), TICK_MS);
    return () => {
      window.clearInterval(timer);
      setElapsed(0);
    };
  }, [running]);
  return running ? elapsed : 0;
}
