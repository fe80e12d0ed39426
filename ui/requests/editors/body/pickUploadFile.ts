import { dialog, isDesktopApp } from '../../../platform';
import { fileNameOfPath } from '../../filePaths/filePathMemory';

/** One file chosen in the desktop's open dialog, or null (cancelled, several, or a plain browser). */
export async function pickUploadFile(): Promise<{ path: string; name: string } | null> {
  if (!isDesktopApp()) return null;
  const chosen: unknown = await dialog.open({ multiple: false });
  if (typeof chosen !== 'string' || chosen === '') return null;
  return { path: chosen, name: fileNameOfPath(chosen) };
}
