import { useEffect, useState } from 'react';
import { invoke, isDesktopApp } from '../platform/core';

/** A small page that shows the desktop bridge answering. */
export function BridgeProbe() {
  const [answer, setAnswer] = useState('…');
  useEffect(() => {
    if (!isDesktopApp()) {
      setAnswer('plain browser');
      return;
    }
    invoke('plugin:app|version')
      .then((version) => setAnswer(`desktop ${String(version)}`))
      .catch((error: unknown) => setAnswer(`bridge error: ${String(error)}`));
  }, []);
  return (
    <main>
      <h1>vorq</h1>
      <p data-testid="bridge-answer">{answer}</p>
    </main>
  );
}
