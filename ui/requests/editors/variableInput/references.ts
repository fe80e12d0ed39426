/**
 * Text rules of the variable-aware input: finding references, completing
 * "{{" with "}}", inserting a chosen variable. A reference follows the one
 * grammar of substitution, so the input colours and offers only names that
 * a send can replace.
 */
import { isVariableName, scanReferences, type ReferenceMatch } from '../../model/variables';

/** A variable as the input sees it. */
export interface EnvVariable {
  id: number | string;
  name: string;
  value: string;
}

export type VariableStatus = 'ok' | 'empty' | 'missing';

/** "missing" without a variable of exactly that name, "empty" when its value is blank, else "ok". */
export function variableStatus(name: string, list: readonly EnvVariable[]): VariableStatus {
  const variable = list.find((candidate) => candidate.name === name);
  if (!variable) return 'missing';
  return variable.value.trim() === '' ? 'empty' : 'ok';
}

/** The open reference before the caret: where its braces start and the query typed after them. */
export interface OpenReference {
  start: number;
  query: string;
}

/** The text before the caret ends with "{" or "{{" followed by characters other than "}". */
export function openReferenceBefore(textBeforeCaret: string): OpenReference | null {
  const brace = textBeforeCaret.lastIndexOf('{');
  if (brace < 0) return null;
  const query = textBeforeCaret.slice(brace + 1);
  if (query.includes('}')) return null;
  const start = brace > 0 && textBeforeCaret[brace - 1] === '{' ? brace - 1 : brace;
  return { start, query };
}

/** Removes the extra "}" that directly follow a complete reference. */
export function collapseExtraBraces(text: string): string {
  return text.replace(/(\{\{[^}]+\}\})\}+/g, '$1');
}

export interface TextEdit {
  text: string;
  caret: number;
}

/**
 * When the user has just typed the second "{" of "{{", adds the closing "}}"
 * (unless they already follow) and keeps the caret between the braces.
 */
export function completeBraces(text: string, caret: number, previous: string): TextEdit | null {
  if (caret < 2 || text.slice(caret - 2, caret) !== '{{') return null;
  const previousBefore = previous.slice(0, Math.min(caret, previous.length));
  if (previousBefore.endsWith('{{')) return null;
  const before = text.slice(0, caret);
  const after = text.slice(caret);
  const closed = after.startsWith('}}') ? before + after : before + '}}' + after;
  return { text: collapseExtraBraces(closed), caret };
}

function referenceContaining(text: string, position: number): ReferenceMatch | undefined {
  return scanReferences(text).find((match) => position >= match.start && position <= match.end);
}

/**
 * Puts the reference "{{name}}" where the selection [start, end] is: over the
 * reference the selection starts in, over the open reference before `end`,
 * or over a non-empty selection. Null when there is nowhere to put it.
 */
export function insertVariableReference(text: string, name: string, start: number, end: number): TextEdit | null {
  const from = Math.min(start, end);
  const to = Math.max(start, end);
  const reference = `{{${name}}}`;
  const place = (head: number, tail: number): TextEdit => ({
    text: text.slice(0, head) + reference + text.slice(tail),
    caret: head + name.length + 4,
  });

  const inside = scanReferences(text).find((match) => from > match.start && from < match.end);
  if (inside) return place(inside.start, inside.end);

  const open = openReferenceBefore(text.slice(0, to));
  if (open) {
    let tail = to;
    if (text.startsWith('}}', tail)) tail += 2;
    else if (text.startsWith('}', tail)) tail += 1;
    return place(open.start, tail);
  }

  if (from === to) return null;
  if (from === 0 && to === text.length && text.includes('{{')) {
    const last = text.lastIndexOf('{{');
    const rest = /^\{\{[^}]*\}{0,2}/.exec(text.slice(last))![0];
    return place(last, last + rest.length);
  }
  return place(from, to);
}

/** The reference at a caret position (its ends included) with the variable of its name, if any. */
export function variableAtCaret(
  text: string,
  position: number,
  list: readonly EnvVariable[],
): (ReferenceMatch & { variable: EnvVariable | undefined }) | null {
  const match = referenceContaining(text, position);
  if (!match) return null;
  return { ...match, variable: list.find((candidate) => candidate.name === match.name) };
}

/** Suggestion rows: enabled variables whose name holds the query (letter case ignored), in list order. */
export function suggestVariables(query: string, enabled: readonly EnvVariable[]): EnvVariable[] {
  const needle = query.trim().toLowerCase();
  if (needle === '') return [...enabled];
  return enabled.filter((variable) => variable.name.toLowerCase().includes(needle));
}

/** Whether to offer creating the typed name: a workspace is active and it is a new, valid name. */
export function offersNewVariable(query: string, enabled: readonly EnvVariable[], workspaceActive: boolean): boolean {
  const name = query.trim();
  return workspaceActive && isVariableName(name) && !enabled.some((variable) => variable.name === name);
}

/** One run of the highlight layer. */
export type HighlightRun =
  | { kind: 'plain'; text: string }
  | { kind: 'reference'; text: string; name: string; start: number; end: number; status: VariableStatus };

export function highlightRuns(text: string, list: readonly EnvVariable[]): HighlightRun[] {
  const runs: HighlightRun[] = [];
  let at = 0;
  for (const match of scanReferences(text)) {
    if (match.start > at) runs.push({ kind: 'plain', text: text.slice(at, match.start) });
    runs.push({ kind: 'reference', text: text.slice(match.start, match.end), ...match, status: variableStatus(match.name, list) });
    at = match.end;
  }
  if (at < text.length) runs.push({ kind: 'plain', text: text.slice(at) });
  return runs;
}

/** The title of a coloured reference. */
export function referenceTitle(name: string, status: VariableStatus): string {
  switch (status) {
    case 'ok':
      return `Variable "${name}" — hover to view value`;
    case 'missing':
      return `Variable "${name}" is not defined — hover to add`;
    case 'empty':
      return `Variable "${name}" has no value — hover to set`;
  }
}
