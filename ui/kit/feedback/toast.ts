import { notifications } from '@mantine/notifications';

/**
 * The app's feedback toasts (top centre, 2 s; the host lives in
 * `ThemeProvider`). Successes are short past-tense texts, failures the
 * error's own text.
 */
export function showSuccessToast(message: string): void {
  notifications.show({ message, color: 'success', className: 'vq-toast vq-toast--success' });
}

export function showErrorToast(message: string): void {
  notifications.show({ message, color: 'danger', className: 'vq-toast vq-toast--error' });
}
