export const IMPORT_TEXTS = {
  badge: 'Import collection',
  titleWithoutName: 'Import JSON',
  pathLine: 'Zadarev v2.1 JSON sent as request body to',
  uploadMode: 'Upload file',
  pasteMode: 'Paste JSON',
  dropHeading: 'Drop your collection here',
  dropHint: 'or click to browse — .json files only',
  readyHeading: 'File ready to import',
  readyHint: 'Click to swap with a different file',
  pastePlaceholder: '{ "info": { "name": "My Collection", "_zadarev_id": "..." }, ... }',
  footerNote: 'Collection stays in your workspace',
  chooseJson: 'Please choose a .json file.',
  dropJson: 'Please drop a .json file.',
  dropReadFailed: 'Could not read the dropped file.',
  noWorkspace: 'Select a workspace first.',
  imported: 'Collection imported',
  reading: 'Reading the file…',
  checking: 'Checking the collection…',
  preparing: 'Preparing the collection…',
  sending: 'Sending the collection…',
} as const;

export function isJsonFileName(name: string): boolean {
  return name.toLowerCase().endsWith('.json');
}

/** The size label of a loaded file: KiB with one decimal. */
export function fileSizeLabel(bytes: number): string {
  return `${(bytes / 1024).toFixed(1)} KB`;
}

/** The last segment of a dropped path, or "collection.json" when there is none. */
export function droppedFileName(path: string): string {
  const name = (path.split(/[\\/]/).pop() ?? '').trim();
  return name === '' ? 'collection.json' : name;
}
