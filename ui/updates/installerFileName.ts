/** The name an installer is saved under when its URL yields no usable one. */
export const FALLBACK_INSTALLER_NAME = 'vorq-setup';

// Control characters (C0, DEL, C1) would make a name the file manager shows wrongly.
const CONTROL_CHARACTERS = /[\u0000-\u001f\u007f-\u009f]/;

/**
 * The installer's file name: the last segment of the URL's path, decoded,
 * with no directory part. Hidden names (leading "."), names with control
 * characters and anything that does not decode fall back to "vorq-setup".
 */
export function installerFileName(url: string): string {
  let segment: string;
  try {
    const path = new URL(url).pathname;
    segment = path.slice(path.lastIndexOf('/') + 1);
  } catch {
    return FALLBACK_INSTALLER_NAME;
  }
  let decoded: string;
  try {
    decoded = decodeURIComponent(segment);
  } catch {
    return FALLBACK_INSTALLER_NAME;
  }
  const name = decoded.slice(Math.max(decoded.lastIndexOf('/'), decoded.lastIndexOf('\\')) + 1);
  if (name === '' || name.startsWith('.') || CONTROL_CHARACTERS.test(name)) return FALLBACK_INSTALLER_NAME;
  return name;
}
