import { parseJsonc } from '../../kit';

export type ModelTargetId =
  | 'typescript'
  | 'python'
  | 'go'
  | 'swift'
  | 'kotlin'
  | 'java'
  | 'csharp'
  | 'dart'
  | 'rust'
  | 'ruby'
  | 'php'
  | 'schema';

export interface ModelTarget {
  id: ModelTargetId;
  label: string;
  editorLanguage: string;
}

export const modelTargets: readonly ModelTarget[] = [
  { id: 'typescript', label: 'TypeScript', editorLanguage: 'typescript' },
  { id: 'python', label: 'Python', editorLanguage: 'python' },
  { id: 'go', label: 'Go', editorLanguage: 'go' },
  { id: 'swift', label: 'Swift', editorLanguage: 'swift' },
  { id: 'kotlin', label: 'Kotlin', editorLanguage: 'kotlin' },
  { id: 'java', label: 'Java', editorLanguage: 'java' },
  { id: 'csharp', label: 'C#', editorLanguage: 'csharp' },
  { id: 'dart', label: 'Dart', editorLanguage: 'dart' },
  { id: 'rust', label: 'Rust', editorLanguage: 'rust' },
  { id: 'ruby', label: 'Ruby', editorLanguage: 'ruby' },
  { id: 'php', label: 'PHP', editorLanguage: 'php' },
  { id: 'schema', label: 'JSON Schema', editorLanguage: 'json' },
];

export type ModelSource = 'request' | 'response' | 'both';

/** What the Model view needs of the tab's request (the request model lives above this layer). */
export interface ModelRequestInput {
  id: string;
  name: string;
  body: string;
  bodyType: string;
}

export interface NamedSample {
  name: string;
  /** Compact JSON text. */
  sample: string;
}

export type SampleKind = 'request' | 'response';

/**
 * A body as the page holds it, unread: reading and reshaping megabytes of JSON
 * is left to the generator's worker, so the page only hands the text over.
 */
export interface ModelSourceText {
  name: string;
  kind: SampleKind;
  text: string;
}

/** The type name a request's name suggests: its ASCII letters and digits plus the suffix. */
export function defaultTypeName(requestName: string, kind: 'Request' | 'Response'): string {
  const stem = requestName.trim().replace(/[^A-Za-z0-9]+/g, '');
  return stem === '' ? `${kind}Body` : `${stem}${kind}`;
}

/** The value of JSON as people write it (comments, trailing commas); undefined when it is none. The JSON text null is a value. */
function parseSample(text: string): { value: unknown } | undefined {
  if (text.trim() === '') return undefined;
  try {
    return { value: parseJsonc(text) };
  } catch {
    return undefined;
  }
}

/**
 * The compact JSON a body gives the generator, or null when it holds none.
 * A response that is a stored-response wrapper with a `data` member gives that member's value.
 */
export function prepareSample(kind: SampleKind, text: string): string | null {
  const parsed = parseSample(text);
  if (parsed === undefined) return null;
  const { value } = parsed;
  if (kind === 'response' && typeof value === 'object' && value !== null && !Array.isArray(value) && Object.hasOwn(value, 'data')) {
    return JSON.stringify((value as { data: unknown }).data);
  }
  return JSON.stringify(value);
}

/** The request's body for the generator: only a JSON body is one. */
export function requestSourceText(request: Pick<ModelRequestInput, 'body' | 'bodyType'>): string | null {
  return request.bodyType === 'json' ? request.body : null;
}

export const noSourceMessages: Record<ModelSource, string> = {
  request: '// Add a valid JSON request body to generate a model.',
  response: '// Send the request or select an example to capture a JSON response.',
  both: '// Provide JSON in the request body and/or response to generate models.',
};

/** The bodies a source choice hands the generator, in order, blank names defaulted. */
export function collectSources(
  source: ModelSource,
  request: { text: string | null; typeName: string },
  response: { text: string | null; typeName: string },
): ModelSourceText[] {
  const sources: ModelSourceText[] = [];
  if (source !== 'response' && request.text !== null) {
    sources.push({ name: request.typeName.trim() === '' ? 'RequestBody' : request.typeName, kind: 'request', text: request.text });
  }
  if (source !== 'request' && response.text !== null) {
    sources.push({ name: response.typeName.trim() === '' ? 'ResponseBody' : response.typeName, kind: 'response', text: response.text });
  }
  return sources;
}
