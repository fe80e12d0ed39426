// The namespace the app's editor module hands over: the editor API, with
// the JSON language service under `json` (and, as in the editor's own
// build, under `languages.json`).
import * as json from 'monaco-editor/esm/vs/language/json/monaco.contribution.js';
import { languages } from 'monaco-editor/esm/vs/editor/editor.api.js';

languages.json = json;

export * from 'monaco-editor/esm/vs/editor/editor.api.js';
export { json };
