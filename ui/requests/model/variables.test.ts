import { describe, expect, it } from 'vitest';
import { substituteVariables, unresolvedVariableNames } from './variables';

const host = { name: 'host', value: 'h' };

describe('substituteVariables', () => {
  it.each([
    ['spaces inside the braces', '{{ host }}', [host], 'h'],
    ['an unknown name loses its inner spaces', '{{ host }}', [{ name: 'other', value: 'x' }], '{{host}}'],
    ['no variables leaves the text as typed', '{{ host }}', [], '{{ host }}'],
    ['empty braces are no reference', '{{}}', [host], '{{}}'],
    ['a name with a space is no reference', '{{a b}}', [host], '{{a b}}'],
    ['a "}" ends the name, so this is no reference', '{{a}b}}', [{ name: 'a', value: '1' }], '{{a}b}}'],
    ['a name may hold dots, hyphens and digits', 'x{{api.v-2}}y', [{ name: 'api.v-2', value: '!' }], 'x!y'],
    ['names are case-sensitive', '{{Host}}', [host], '{{Host}}'],
    ['a value is inserted once, never expanded again', '{{a}}', [{ name: 'a', value: '{{b}}' }, { name: 'b', value: '2' }], '{{b}}'],
    ['the last of two same-named variables wins', '{{a}}', [{ name: 'a', value: '1' }, { name: 'a', value: '2' }], '2'],
    ['an empty value replaces the reference', 'x{{a}}y', [{ name: 'a', value: '' }], 'xy'],
    ['replacement patterns in values stay literal', '{{a}}', [{ name: 'a', value: '$&$1' }], '$&$1'],
  ] as const)('%s', (_case, text, variables, expected) => {
    expect(substituteVariables(text, variables)).toBe(expected);
  });
});

describe('unresolvedVariableNames', () => {
  it.each([
    ['{{ host }}', ['host']],
    ['{{a}}{{a}}{{b}}', ['a', 'b']],
    ['{{}} {{a b}} plain', []],
    ['{{a}b}} {{c}}', ['c']],
  ] as const)('%s', (text, names) => {
    expect(unresolvedVariableNames(text)).toEqual(names);
  });
});
