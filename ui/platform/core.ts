/**
 * The page's side of the desktop bridge: command calls, one-way channels and
 * shell events. Framework-free; every desktop service module builds on it.
 * In a plain browser nothing here is available and `isDesktopApp()` is false.
 */

interface BridgeInternals {
  invoke(cmd: string, payload: string): Promise<string>;
  channels: Map<number, (message: unknown) => void>;
  events: Map<string, Set<(payload: unknown) => void>>;
  nextId(): number;
}

declare global {
  interface Window {
    __VORQ_INTERNALS__?: BridgeInternals;
  }
}

function internals(): BridgeInternals {
  const bridge = typeof window === 'undefined' ? undefined : window.__VORQ_INTERNALS__;
  if (!bridge) throw 'The desktop bridge is not available';
  return bridge;
}

/** Whether the page runs inside the desktop shell; read at each use. */
export function isDesktopApp(): boolean {
  return typeof window !== 'undefined' && window.__VORQ_INTERNALS__ !== undefined;
}

/** A one-way channel from a command to the page; messages arrive in order. */
export class Channel<T = unknown> {
  readonly id: number;
  onmessage: (message: T) => void = () => {};

  constructor(onmessage?: (message: T) => void) {
    const bridge = internals();
    this.id = bridge.nextId();
    if (onmessage) this.onmessage = onmessage;
    bridge.channels.set(this.id, (message) => this.onmessage(message as T));
  }

  /** Stops delivery; later messages are dropped. */
  close(): void {
    internals().channels.delete(this.id);
  }

  toJSON(): { __channel: number } {
    return { __channel: this.id };
  }
}

/**
 * Calls a back-end command or platform service by name. Resolves with the
 * command's JSON value; rejects with the command's bare error text (a
 * string, not an Error), as callers compare those texts.
 */
export async function invoke<T = unknown>(cmd: string, args: Record<string, unknown> = {}): Promise<T> {
  const bridge = internals();
  let raw: string;
  try {
    raw = await bridge.invoke(cmd, JSON.stringify(args));
  } catch (error) {
    throw error instanceof Error ? error.message : String(error);
  }
  return (raw === undefined || raw === '' ? null : JSON.parse(raw)) as T;
}
