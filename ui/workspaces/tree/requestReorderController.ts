/**
 * Request reorders of one workspace: the cached order changes at once, the
 * new order is sent 300 ms after the last drag in its folder, and a failed
 * send puts back the order from before the first of those drags.
 */
import type { QueryClient } from '@tanstack/react-query';
import { toNumber, type EntityId } from '../service/records';
import { applyRequestOrder } from './model/treePatchers';
import type { ReorderControl } from './reorderRegistry';

export const REORDER_SEND_DELAY_MS = 300;

interface PendingReorder {
  timer: ReturnType<typeof setTimeout>;
  /** The folder's request ids before the first drag. */
  snapshot: number[];
  order: number[];
}

export interface RequestReorderOptions {
  cache: QueryClient;
  wsId: EntityId;
  send(folderId: number, order: number[]): Promise<unknown>;
  onError(error: unknown): void;
}

/** The ids as numbers, or null when one does not convert or one repeats. */
function distinctIds(ids: readonly unknown[]): number[] | null {
  const numbers = ids.map((id) => toNumber(id));
  if (numbers.some((id) => id === undefined)) return null;
  const unique = new Set(numbers);
  return unique.size === numbers.length ? (numbers as number[]) : null;
}

export class RequestReorderController {
  private readonly pending = new Map<number, PendingReorder>();
  private readonly suppressed = new Set<number>();
  private readonly saving = new Set<number>();
  private readonly listeners = new Set<() => void>();
  private version = 0;

  constructor(private readonly options: RequestReorderOptions) {}

  /** What the realtime registry calls. */
  readonly control: ReorderControl = {
    cancelPending: (folderId) => this.cancelPending(folderId),
    shouldSkipBroadcast: (folderId) => {
      const id = toNumber(folderId);
      return id !== undefined && this.suppressed.has(id);
    },
  };

  subscribe = (listener: () => void): (() => void) => {
    this.listeners.add(listener);
    return () => this.listeners.delete(listener);
  };

  /** Changes whenever a folder starts or stops saving. */
  getVersion = (): number => this.version;

  isSaving(folderId: unknown): boolean {
    const id = toNumber(folderId);
    return id !== undefined && this.saving.has(id);
  }

  reorder(folderId: unknown, ids: readonly unknown[]): void {
    const folder = toNumber(folderId);
    const order = distinctIds(ids);
    if (folder === undefined || !order || order.length < 2) return;
    const { cache, wsId } = this.options;
    const earlier = this.pending.get(folder);
    let snapshot: number[];
    if (earlier) {
      clearTimeout(earlier.timer);
      snapshot = earlier.snapshot;
    } else {
      const previous = applyRequestOrder(cache, wsId, folder, order);
      if (!previous) return;
      snapshot = previous;
    }
    this.suppressed.add(folder);
    this.setSaving(folder, true);
    const timer = setTimeout(() => void this.send(folder), REORDER_SEND_DELAY_MS);
    this.pending.set(folder, { timer, snapshot, order });
    if (earlier) applyRequestOrder(cache, wsId, folder, order);
  }

  /** Drops a pending reorder unsent and puts its folder's old order back. */
  cancelPending(folderId: unknown): void {
    const folder = toNumber(folderId);
    const entry = folder === undefined ? undefined : this.pending.get(folder);
    if (folder === undefined || !entry) return;
    clearTimeout(entry.timer);
    this.pending.delete(folder);
    this.suppressed.delete(folder);
    this.setSaving(folder, false);
    applyRequestOrder(this.options.cache, this.options.wsId, folder, entry.snapshot);
  }

  /**
   * Sends every pending reorder now. Used when the workspace changes or the
   * page goes: the member's drag is saved rather than lost.
   */
  flush(): void {
    for (const folder of [...this.pending.keys()]) void this.send(folder);
  }

  private async send(folder: number): Promise<void> {
    const entry = this.pending.get(folder);
    if (!entry) return;
    clearTimeout(entry.timer);
    this.pending.delete(folder);
    try {
      await this.options.send(folder, entry.order);
    } catch (error) {
      applyRequestOrder(this.options.cache, this.options.wsId, folder, entry.snapshot);
      this.options.onError(error);
    } finally {
      // A newer drag of the folder owns the marks now.
      if (!this.pending.has(folder)) {
        this.suppressed.delete(folder);
        this.setSaving(folder, false);
      }
    }
  }

  private setSaving(folder: number, saving: boolean): void {
    if (this.saving.has(folder) === saving) return;
    if (saving) this.saving.add(folder);
    else this.saving.delete(folder);
    this.version += 1;
    for (const listener of this.listeners) listener();
  }
}
