/**
 * The one slot through which realtime events reach the mounted reorder
 * controller: the echo of a local reorder is skipped while it is pending,
 * and a request created in the folder cancels it.
 */

export interface ReorderControl {
  cancelPending(folderId: unknown): void;
  shouldSkipBroadcast(folderId: unknown): boolean;
}

let registered: ReorderControl | null = null;

/** Fills the slot, or empties it with nothing. */
export function registerReorderControl(control: ReorderControl | null | undefined): void {
  registered = control ?? null;
}

/** The control in the slot, so an unmounting owner empties only its own. */
export function registeredReorderControl(): ReorderControl | null {
  return registered;
}

export function cancelPendingReorder(folderId: unknown): void {
  registered?.cancelPending(folderId);
}

export function isReorderPending(folderId: unknown): boolean {
  return registered?.shouldSkipBroadcast(folderId) ?? false;
}
