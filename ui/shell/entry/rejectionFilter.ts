/**
 * Keeps two expected rejections out of the console: cancelled work
 * ("Canceled") and the window-destroy call that the permission list refuses
 * after a close request. Error reporting sees them regardless and drops them
 * through its own ignore list.
 */

function rejectionText(reason: unknown): string {
  if (typeof reason === 'string') return reason;
  if (reason instanceof Error) return reason.message;
  if (reason === undefined || reason === null) return '';
  return String(reason);
}

export function isExpectedRejection(reason: unknown): boolean {
  const text = rejectionText(reason);
  if (text === 'Canceled' || (reason instanceof Error && reason.name === 'Canceled')) return true;
  return text.includes('not allowed by ACL') && (text.includes('window') || text.includes('destroy'));
}

export function installRejectionFilter(): () => void {
  const filter = (event: PromiseRejectionEvent) => {
    if (isExpectedRejection(event.reason)) event.preventDefault();
  };
  window.addEventListener('unhandledrejection', filter);
  return () => window.removeEventListener('unhandledrejection', filter);
}
