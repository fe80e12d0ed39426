import { create } from 'zustand';

interface SessionExpiredState {
  isOpen: boolean;
  open(): void;
  close(): void;
}

/** Whether the session-expired notice is showing. */
export const useSessionExpiredStore = create<SessionExpiredState>()((set) => ({
  isOpen: false,
  open: () => set({ isOpen: true }),
  close: () => set({ isOpen: false }),
}));

/** Reads the notice's state outside the component tree. */
export function isSessionExpiredOpen(): boolean {
  return useSessionExpiredStore.getState().isOpen;
}
