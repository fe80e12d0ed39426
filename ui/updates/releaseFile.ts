import { revealInFolder } from '../kit';

/** The last segment of a path, split at "/" and "\"; empty when it ends in a separator. */
export function fileNameFromPath(path: string | null | undefined): string {
  if (!path) return '';
  return path.slice(Math.max(path.lastIndexOf('/'), path.lastIndexOf('\\')) + 1);
}

/** Shows the saved installer in the file manager; a failure is reported by the reveal itself. */
export async function showInstallerInFolder(path: string | null | undefined): Promise<void> {
  if (!path) return;
  await revealInFolder(path);
}
