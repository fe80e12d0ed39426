// Filled in by the build (tools/monacoAssets.mjs): the editor's files that the
// first editor waits for, relative to the `vs` directory. Absent in unit tests.
declare const __CODE_EDITOR_FIRST_FILES__: readonly string[] | undefined;

const firstEditorFiles: readonly string[] = typeof __CODE_EDITOR_FIRST_FILES__ === 'undefined' ? [] : __CODE_EDITOR_FIRST_FILES__;

/**
 * Asks for the first editor's files all at once beside the loader: left to
 * the loader they arrive one after another, each module naming the next and
 * the stylesheet only once the core has run. The loader's own script and
 * stylesheet elements then take them from the page's preload cache.
 */
export function preloadFirstEditor(vs: string, files: readonly string[] = firstEditorFiles): void {
  for (const file of files) {
    const link = document.createElement('link');
    link.rel = 'preload';
    link.as = file.endsWith('.css') ? 'style' : 'script';
    link.href = `${vs}/${file}`;
    document.head.appendChild(link);
  }
}
