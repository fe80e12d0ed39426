/**
 * The updater's own sentences that already say what went wrong. They are
 * shown as they are: the fragment rules below would misread them (a package
 * missing from the server carries "404", yet its release is published; an
 * oversized or broken feed was reached, so the connection is not at fault).
 */
const SELF_EXPLAINING_PREFIXES = [
  'The update package ',
  'The update server answered ',
  "The update feed's release JSON ",
];

/** The member-facing text of any failure of the signed update flow. */
export function describeUpdaterError(failure: unknown): string {
  const text = failure instanceof Error ? failure.message : String(failure);
  if (SELF_EXPLAINING_PREFIXES.some((prefix) => text.startsWith(prefix))) return text;
  const lower = text.toLowerCase();
  if (lower.includes('404') || lower.includes('not found')) {
    return 'No published release found on GitHub yet. Publish a release (tag v0.1.x) with latest.json.';
  }
  if (lower.includes('signature') || lower.includes('minisign')) {
    return 'Update signature mismatch. Reinstall the app from the same signing key as CI releases.';
  }
  if (lower.includes('network') || lower.includes('fetch')) {
    return 'Could not reach the update server. Check your internet connection.';
  }
  return text === '' ? 'Could not check for updates.' : text;
}
