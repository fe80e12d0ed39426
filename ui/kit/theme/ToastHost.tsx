import { Notifications } from '@mantine/notifications';

/** How long every toast stays, in milliseconds. */
export const TOAST_DURATION_MS = 2000;

/** Where the toasts are drawn. Toasts shown before it mounts wait in their store. */
export function ToastHost() {
  return <Notifications position="top-center" autoClose={TOAST_DURATION_MS} className="vq-toasts" />;
}
