import { Tooltip } from '@mantine/core';
import { useEffect, useState } from 'react';
import { app, isDesktopApp } from '../platform';
import './updates.css';

/** The installed version in small print; nothing in a browser or while it is unknown. */
export function AppVersionChip() {
  const [version, setVersion] = useState<string | null>(null);
  useEffect(() => {
    if (!isDesktopApp()) return;
    let alive = true;
    app.getVersion().then(
      (answer) => {
        if (alive) setVersion(answer);
      },
      () => {},
    );
    return () => {
      alive = false;
    };
  }, []);
  if (!version) return null;
  return (
    <Tooltip label="Installed app version">
      <span className="vq-app-version">v{version}</span>
    </Tooltip>
  );
}
