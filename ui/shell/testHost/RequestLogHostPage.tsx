import { Button } from '@mantine/core';
import { useState } from 'react';
import { RequestLogViewer } from '../../request_log';

declare global {
  interface Window {
    /** Test builds only: when the viewer was asked for, by `performance.now()`. */
    vorqRequestLogOpenedAt?: number;
  }
}

/** Test builds only: the request-log viewer, shown on demand so a test can time its opening. */
export function RequestLogHostPage() {
  const [shown, setShown] = useState(false);
  return (
    <div className="zadarev-app" data-testid="request-log-host" style={{ padding: 16 }}>
      <Button
        onClick={() => {
          window.vorqRequestLogOpenedAt = performance.now();
          setShown(true);
        }}
      >
        Open request log
      </Button>
      {shown && <RequestLogViewer />}
    </div>
  );
}
