import { useEffect, useRef } from 'react';
import { getCurrentWindow, isDesktopApp, type DragDropEvent } from '../../platform';

/**
 * While `active`, files dragged onto the desktop window reach `onEvent`.
 * Events that arrive after the listener is removed are ignored, even when
 * the listener was still being registered.
 */
export function useWindowFileDrop(active: boolean, onEvent: (event: DragDropEvent) => void): void {
  const handlerRef = useRef(onEvent);
  handlerRef.current = onEvent;

  useEffect(() => {
    if (!active || !isDesktopApp()) return;
    let live = true;
    let unlisten: (() => void) | undefined;
    getCurrentWindow()
      .onDragDropEvent((event) => {
        if (live) handlerRef.current(event);
      })
      .then(
        (stop) => {
          if (live) unlisten = stop;
          else stop();
        },
        (error: unknown) => console.warn('[Import] window drop listener', error),
      );
    return () => {
      live = false;
      unlisten?.();
    };
  }, [active]);
}
