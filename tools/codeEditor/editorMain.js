// The app's own build of the code editor's module `vs/editor/editor.main`:
// the editor API with only the contributions the app's editors use, the
// colouring of the languages they show and the JSON language service.
// tools/codeEditor/build.mjs bundles it into one AMD module; the
// contributions the editor's own files pull in on their own are left out
// there, so this list is the whole of what the editor carries.
/* global __CODE_EDITOR_WORKERS__ */
import * as monaco from './editorApi.js';

// Typing, cursor moves, selection, undo and redo.
import 'monaco-editor/esm/vs/editor/browser/coreCommands.js';
import 'monaco-editor/esm/vs/editor/browser/widget/codeEditor/codeEditorWidget.js';
import 'monaco-editor/esm/vs/editor/contrib/wordOperations/browser/wordOperations.js';
import 'monaco-editor/esm/vs/editor/contrib/linesOperations/browser/linesOperations.js';
import 'monaco-editor/esm/vs/editor/contrib/cursorUndo/browser/cursorUndo.js';
import 'monaco-editor/esm/vs/editor/contrib/indentation/browser/indentation.js';
import 'monaco-editor/esm/vs/editor/contrib/dnd/browser/dnd.js';
// Clipboard and the context menu.
import 'monaco-editor/esm/vs/editor/contrib/clipboard/browser/clipboard.js';
import 'monaco-editor/esm/vs/editor/contrib/contextmenu/browser/contextmenu.js';
import { registerSingleton } from 'monaco-editor/esm/vs/platform/instantiation/common/extensions.js';
import { IProductService } from 'monaco-editor/esm/vs/platform/product/common/productService.js';
// The key layer's commands: find and replace, add the next match, comment
// line, format document, suggestions, go to line and the command palette.
import 'monaco-editor/esm/vs/editor/contrib/find/browser/findController.js';
import 'monaco-editor/esm/vs/editor/contrib/multicursor/browser/multicursor.js';
import 'monaco-editor/esm/vs/editor/contrib/comment/browser/comment.js';
import 'monaco-editor/esm/vs/editor/contrib/format/browser/formatActions.js';
import 'monaco-editor/esm/vs/editor/contrib/snippet/browser/snippetController2.js';
import 'monaco-editor/esm/vs/editor/contrib/suggest/browser/suggestController.js';
import 'monaco-editor/esm/vs/editor/standalone/browser/quickAccess/standaloneGotoLineQuickAccess.js';
import 'monaco-editor/esm/vs/editor/standalone/browser/quickAccess/standaloneCommandsQuickAccess.js';
// What the editors show: folding, matching brackets, hovers with the JSON
// errors, the read-only notice of the response views.
import 'monaco-editor/esm/vs/editor/contrib/folding/browser/folding.js';
import 'monaco-editor/esm/vs/editor/contrib/bracketMatching/browser/bracketMatching.js';
import 'monaco-editor/esm/vs/editor/contrib/hover/browser/hoverContribution.js';
import 'monaco-editor/esm/vs/editor/contrib/readOnlyMessage/browser/contribution.js';
// Characters that pass for others (a spoofed key in a body or an answer).
import 'monaco-editor/esm/vs/editor/contrib/unicodeHighlighter/browser/unicodeHighlighter.js';
import 'monaco-editor/esm/vs/editor/common/standaloneStrings.js';
import 'monaco-editor/esm/vs/base/browser/ui/codicons/codicon/codicon.css';
import 'monaco-editor/esm/vs/base/browser/ui/codicons/codicon/codicon-modifiers.css';

// The Paste command asks for the product's details (only whether it is a
// stable release), which none of the editor's own services provide: without
// them the context menu's Paste throws and pastes nothing.
class ProductDetails {
  quality = 'stable';
}
registerSingleton(IProductService, ProductDetails, true);

// The tokenisers of the languages the app shows (tools/monacoAssets.mjs
// lists them; JSON's comes with its language service). Each is loaded when
// an editor first shows its language.
import 'virtual:code-editor-languages';

// The workers are the editor's own prebuilt scripts, copied beside this
// module. A worker made from a blob loads its script with importScripts, so
// it runs from the app's scheme as a classic worker, and says when it is
// ready, as the editor's worker client expects.
function workerFromScript(url) {
  const bootstrap = [
    "const ttPolicy = globalThis.trustedTypes?.createPolicy('defaultWorkerFactory', { createScriptURL: (value) => value });",
    'globalThis.workerttPolicy = ttPolicy;',
    `importScripts(ttPolicy?.createScriptURL(${JSON.stringify(url)}) ?? ${JSON.stringify(url)});`,
    "globalThis.postMessage({ type: 'vscode-worker-ready' });",
  ].join('\n');
  return new Worker(URL.createObjectURL(new Blob([bootstrap], { type: 'application/javascript' })));
}

/**
 * Run by the AMD module once the loader hands it its `require`, which
 * resolves the addresses of the stylesheet and the workers beside it.
 */
export function installEditor(amdRequire) {
  const workerUrl = (file) => new URL(amdRequire.toUrl(`vs/${file}`), document.baseURI).href;
  globalThis.MonacoEnvironment = {
    getWorker(_moduleId, label) {
      return workerFromScript(workerUrl(label === 'json' ? __CODE_EDITOR_WORKERS__.json : __CODE_EDITOR_WORKERS__.editor));
    },
  };
  const stylesheet = document.createElement('link');
  stylesheet.rel = 'stylesheet';
  stylesheet.href = amdRequire.toUrl('vs/editor/editor.main.css');
  document.head.appendChild(stylesheet);
  globalThis.monaco = monaco;
  return monaco;
}
