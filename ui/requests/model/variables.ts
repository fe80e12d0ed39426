import type { Variable } from './types';

/**
 * A `{{name}}` reference: optional white space inside the braces, and a name
 * of one or more characters that are neither "}" nor white space.
 */
const referencePattern = /\{\{\s*([^}\s]+)\s*\}\}/g;

/** Writes a reference in its plain form, without inner white space. */
export function formatReference(name: string): string {
  return `{{${name}}}`;
}

/**
 * Replaces each reference by the value of the variable of that name (the last
 * one wins when several share a name). Values are inserted as they are, never
 * expanded again; unknown references are rewritten without inner spaces.
 */
export function substituteVariables(text: string, variables: readonly Variable[]): string {
  if (text === '' || variables.length === 0) return text;
  const values = new Map(variables.map((variable) => [variable.name, variable.value]));
  return text.replace(referencePattern, (_reference, name: string) => values.get(name) ?? formatReference(name));
}

/** The distinct names referenced in a text, in order of first appearance. */
export function unresolvedVariableNames(text: string): string[] {
  const names = new Set<string>();
  for (const match of text.matchAll(referencePattern)) names.add(match[1]!.trim());
  return [...names];
}

/** The spans of a text that are references, as [start, end) pairs in order. */
export function referenceSpans(text: string): Array<[number, number]> {
  return [...text.matchAll(referencePattern)].map((match) => [match.index, match.index + match[0].length]);
}

/** A reference found in a text: its trimmed name and its [start, end) span. */
export interface ReferenceMatch {
  name: string;
  start: number;
  end: number;
}

/** Every reference of a text, in order, by the same grammar as substitution. */
export function scanReferences(text: string): ReferenceMatch[] {
  return [...text.matchAll(referencePattern)].map((match) => ({
    name: match[1]!,
    start: match.index,
    end: match.index + match[0].length,
  }));
}

/** Whether a text can be a variable name: one or more characters, none "}" or white space. */
export function isVariableName(text: string): boolean {
  return /^[^}\s]+$/.test(text);
}
