/** The member-facing text of any failure of the signed update flow. */
export function describeUpdaterError(failure: unknown): string {
  const text = failure instanceof Error ? failure.message : String(failure);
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
