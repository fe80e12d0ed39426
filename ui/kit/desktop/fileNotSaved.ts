import { showLastingErrorToast } from '../feedback/toast';

/**
 * Why a chosen file was not written: the folder lies outside those the app
 * may write to (the home folder and the user's folders), or the system
 * refused the write (no permission, a full disk…), or the dialog failed.
 */
export type NotSavedReason = 'outside-writable-folders' | 'system';

const OUTSIDE_WRITABLE_FOLDERS = 'Vorq can save only inside your home folder. Choose a folder there, such as Downloads.';

/** A save that did not write its file; `message` says so and why, for the member. */
export class FileNotSavedError extends Error {
  constructor(
    readonly reason: NotSavedReason,
    /** The system's own words for a system refusal. */
    readonly detail: string,
  ) {
    super(`The file was not saved: ${reason === 'outside-writable-folders' ? OUTSIDE_WRITABLE_FOLDERS : sentence(detail)}`);
    this.name = 'FileNotSavedError';
  }
}

function sentence(text: string): string {
  const trimmed = text.trim() || 'The system refused to write it';
  return /[.!?]$/.test(trimmed) ? trimmed : `${trimmed}.`;
}

/**
 * Reads the shell's refusal of a save: "forbidden path: …" when the path is
 * outside the write scope, "failed to write <path>: <reason>" when the
 * system refused; any other text (a failed dialog) is the reason itself.
 */
export function fileNotSavedFrom(rejection: unknown, path: string | null): FileNotSavedError {
  const text = rejection instanceof Error ? rejection.message : typeof rejection === 'string' ? rejection : '';
  if (text.startsWith('forbidden path: ')) return new FileNotSavedError('outside-writable-folders', '');
  const written = path === null ? null : `failed to write ${path}: `;
  if (written !== null && text.startsWith(written)) return new FileNotSavedError('system', text.slice(written.length));
  return new FileNotSavedError('system', text);
}

/** Tells the member, until closed, that the file was not saved and why; `title` names what failed. */
export function showFileNotSaved(title: string, error: FileNotSavedError): void {
  showLastingErrorToast(title, error.message);
}
