import { invoke } from './core';
import { listen, type ShellEvent, type UnlistenFn } from './event';

const CLOSE_REQUESTED = 'vorq://close-requested';

/** A close request on the window; the handler may keep the window open. */
export class CloseRequestedEvent {
  readonly event: string;
  readonly id: number;
  #prevented = false;

  constructor(event: ShellEvent<unknown>) {
    this.event = event.event;
    this.id = event.id;
  }

  preventDefault(): void {
    this.#prevented = true;
  }

  isPreventDefault(): boolean {
    return this.#prevented;
  }
}

export interface DragDropPosition {
  x: number;
  y: number;
}

/** Files dragged onto the window, as the web view reports them. */
export type DragDropEvent =
  | { type: 'enter' | 'over' | 'drop'; paths: string[]; position: DragDropPosition }
  | { type: 'leave' };

interface DragPayload {
  paths: string[];
  position: DragDropPosition;
}

const DRAG_EVENTS = [
  ['vorq://drag-enter', 'enter'],
  ['vorq://drag-over', 'over'],
  ['vorq://drag-drop', 'drop'],
] as const;

/** The page's one window, `main`. */
export class AppWindow {
  readonly label = 'main';

  /** Raises a close request, which reaches `onCloseRequested` handlers. */
  async close(): Promise<void> {
    await invoke('plugin:window|close');
  }

  /** Destroys the window without a close request; the permission list refuses it. */
  async destroy(): Promise<void> {
    await invoke('plugin:window|destroy');
  }

  /** Whether the window may take the focus; the permission list refuses it. */
  async setFocusable(focusable: boolean): Promise<void> {
    await invoke('plugin:window|set_focusable', { focusable });
  }

  /**
   * Listens for close requests. While a handler is registered the shell holds
   * every close and delivers it here; when the handler returns without
   * preventing it, the window is asked to destroy itself. That request is
   * refused by the permission list and its rejection ("plugin:window|destroy
   * not allowed by ACL") is left unhandled on purpose: the page's rejection
   * filter drops it, and the page ends the process itself.
   */
  onCloseRequested(handler: (event: CloseRequestedEvent) => void | Promise<void>): Promise<UnlistenFn> {
    return listen(CLOSE_REQUESTED, (shellEvent) => {
      const event = new CloseRequestedEvent(shellEvent);
      void (async () => {
        await handler(event);
        if (!event.isPreventDefault()) await this.destroy();
      })();
    });
  }

  /** Listens for files dragged onto the window: enter, over, drop and leave. */
  async onDragDropEvent(handler: (event: DragDropEvent) => void): Promise<UnlistenFn> {
    const unlisteners: UnlistenFn[] = [];
    const stopAll = () => unlisteners.forEach((unlisten) => unlisten());
    try {
      for (const [name, type] of DRAG_EVENTS) {
        unlisteners.push(
          await listen<DragPayload>(name, ({ payload }) =>
            handler({ type, paths: payload.paths, position: payload.position }),
          ),
        );
      }
      unlisteners.push(await listen('vorq://drag-leave', () => handler({ type: 'leave' })));
    } catch (error) {
      stopAll();
      throw error;
    }
    return stopAll;
  }
}

const currentWindow = new AppWindow();

/** The window this page runs in. */
export function getCurrentWindow(): AppWindow {
  return currentWindow;
}
