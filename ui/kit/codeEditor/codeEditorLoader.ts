import { loader } from '@monaco-editor/react';
import { codeEditorBaseUrl } from './codeEditorBase';
import { preloadFirstEditor } from './codeEditorPreload';

let pointedAt: string | null = null;

/** The performance mark set when the page first asks for the editor's files. */
export const CODE_EDITOR_REQUESTED_MARK = 'vq:code-editor-requested';
/** The performance mark set when the page's first editor has been created and handed to its owner. */
export const CODE_EDITOR_READY_MARK = 'vq:code-editor-ready';

/** Sets the ready mark for the page's first editor; later editors leave it. */
export function markCodeEditorReady(): void {
  if (performance.getEntriesByName(CODE_EDITOR_READY_MARK).length === 0) performance.mark(CODE_EDITOR_READY_MARK);
}

/**
 * Points the editor's loader at the app's own copy of the editor before the
 * first `CodeEditor` renders: the loader's built-in default is a public CDN,
 * and the page must never fetch from outside the application. The first
 * call is the editor's first use: its files are asked for from here on, and
 * the loader starts at once rather than in the component's mount effect,
 * which runs only after the whole page has rendered and painted.
 */
export function requireCodeEditorLoader(): string {
  const vs = codeEditorBaseUrl();
  if (pointedAt !== vs) {
    loader.config({ paths: { vs } });
    if (pointedAt === null) {
      performance.mark(CODE_EDITOR_REQUESTED_MARK);
      preloadFirstEditor(vs);
      // A failure is reported by each editor's own wait on the same load.
      loader.init().catch(() => {});
    }
    pointedAt = vs;
  }
  return vs;
}
