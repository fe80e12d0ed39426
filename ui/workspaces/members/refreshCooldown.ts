import { useCallback, useEffect, useRef, useState } from 'react';

export const INBOX_REFRESH_COOLDOWN_MS = 5000;

/**
 * Runs `refresh` at most once per cool-down: a press while cooling down does
 * nothing, so hammering the button costs the service one call.
 */
export function useRefreshCooldown(refresh: () => unknown, cooldownMs = INBOX_REFRESH_COOLDOWN_MS) {
  const [coolingDown, setCoolingDown] = useState(false);
  const timer = useRef<ReturnType<typeof setTimeout> | null>(null);
  const cooling = useRef(false);

  useEffect(() => () => {
    if (timer.current !== null) clearTimeout(timer.current);
  }, []);

  const press = useCallback(() => {
    if (cooling.current) return;
    cooling.current = true;
    setCoolingDown(true);
    timer.current = setTimeout(() => {
      cooling.current = false;
      timer.current = null;
      setCoolingDown(false);
    }, cooldownMs);
    void refresh();
  }, [refresh, cooldownMs]);

  return { coolingDown, press };
}
