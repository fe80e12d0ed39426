import { describe, expect, it } from 'vitest';
import {
  collapseExtraBraces,
  completeBraces,
  highlightRuns,
  insertVariableReference,
  offersNewVariable,
  openReferenceBefore,
  suggestVariables,
  variableAtCaret,
  variableStatus,
} from './references';

const vars = [
  { id: 1, name: 'host', value: 'example.test' },
  { id: 2, name: 'token', value: '  ' },
  { id: 3, name: 'hostname', value: 'h' },
];

describe('variableStatus', () => {
  it.each([
    ['host', 'ok'],
    ['token', 'empty'],
    ['Host', 'missing'],
    ['nope', 'missing'],
  ] as const)('%s is %s', (name, status) => expect(variableStatus(name, vars)).toBe(status));
});

describe('completeBraces', () => {
  it.each([
    ['second "{" in an empty field', '{{', 2, '{', { text: '{{}}', caret: 2 }],
    ['closing braces already follow', '{{}}', 2, '{}}', { text: '{{}}', caret: 2 }],
    ['in the middle of a URL', 'http://{{/x', 9, 'http://{/x', { text: 'http://{{}}/x', caret: 9 }],
    ['a single "{"', 'a{', 2, 'a', null],
    ['the previous text already ended with "{{"', '{{{', 3, '{{', null],
  ] as const)('%s', (_case, text, caret, previous, expected) => {
    expect(completeBraces(text, caret, previous)).toEqual(expected);
  });

  it('drops an extra "}" typed after a complete reference', () => {
    expect(collapseExtraBraces('{{host}}}/x')).toBe('{{host}}/x');
    expect(collapseExtraBraces('{{a}}}}} and {{b}}')).toBe('{{a}} and {{b}}');
    expect(collapseExtraBraces('{}}')).toBe('{}}');
  });
});

describe('one reference grammar with substitution', () => {
  it('colours only names substitution can replace', () => {
    const runs = highlightRuns('{{host}} {{ a b }} {{}} {{ token }}', vars);
    expect(runs.filter((run) => run.kind === 'reference').map((run) => run.kind === 'reference' && [run.name, run.status])).toEqual([
      ['host', 'ok'],
      ['token', 'empty'],
    ]);
    expect(runs.map((run) => run.text).join('')).toBe('{{host}} {{ a b }} {{}} {{ token }}');
  });

  it.each([
    ['a name with a space', 'a b', false],
    ['an empty name', '  ', false],
    ['an existing enabled name', 'host', false],
    ['a new name', 'api.v-2', true],
  ] as const)('offers to add %s: %s', (_case, query, offered) => {
    expect(offersNewVariable(query, vars, true)).toBe(offered);
  });

  it('offers nothing without an active workspace', () => {
    expect(offersNewVariable('fresh', vars, false)).toBe(false);
  });
});

describe('open references and suggestions', () => {
  it.each([
    ['after "{{"', 'x {{ho', { start: 2, query: 'ho' }],
    ['after a single "{"', 'x{ho', { start: 1, query: 'ho' }],
    ['after a complete reference', '{{a}}', null],
    ['without braces', 'plain', null],
  ] as const)('%s', (_case, text, expected) => expect(openReferenceBefore(text)).toEqual(expected));

  it('lists enabled names containing the query, any letter case, in list order', () => {
    expect(suggestVariables('HOST', vars).map((v) => v.name)).toEqual(['host', 'hostname']);
    expect(suggestVariables('', vars)).toHaveLength(3);
  });
});

describe('insertVariableReference', () => {
  it.each([
    ['over the open reference, eating the closing braces', '{{ho}}/x', 'hostname', 4, 4, { text: '{{hostname}}/x', caret: 12 }],
    ['over a complete reference the caret is in', 'a{{host}}b', 'token', 4, 4, { text: 'a{{token}}b', caret: 10 }],
    ['over a selection', 'abc', 'host', 1, 2, { text: 'a{{host}}c', caret: 9 }],
    ['over the last reference when the whole text is selected', 'x {{a}} y {{b', 'host', 0, 13, { text: 'x {{a}} y {{host}}', caret: 18 }],
    ['nowhere without a selection or reference', 'abc', 'host', 1, 1, null],
  ] as const)('%s', (_case, text, name, start, end, expected) => {
    expect(insertVariableReference(text, name, start, end)).toEqual(expected);
  });
});

describe('variableAtCaret', () => {
  it('finds the reference around a position, ends included', () => {
    const text = 'a {{host}} {{nope}}';
    expect(variableAtCaret(text, 2, vars)?.variable?.value).toBe('example.test');
    expect(variableAtCaret(text, 10, vars)?.name).toBe('host');
    expect(variableAtCaret(text, 15, vars)).toMatchObject({ name: 'nope', variable: undefined });
    expect(variableAtCaret(text, 0, vars)).toBeNull();
  });
});
