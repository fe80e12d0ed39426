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

/**
 * A failure the member must read before going on (a file that was not
 * saved): a heading and the reason, kept on screen until closed.
 */
export function showLastingErrorToast(title: string, message: string): void {
  notifications.show({
    title,
    message,
    color: 'danger',
    autoClose: false,
    withCloseButton: true,
    className: 'vq-toast vq-toast--error',
  });
}
