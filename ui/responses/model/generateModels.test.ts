// @vitest-environment node
import { describe, expect, it } from 'vitest';
import { generateModels, writeModels } from './generateModels';
import { modelTargets, type ModelSourceText, type ModelTargetId } from './modelSamples';

// The bodies as the page holds them: the request's written by hand, the response pretty-printed in a wrapper.
const sources: ModelSourceText[] = [
  { name: 'CreateUserRequest', kind: 'request', text: '{"user_name":"a","age":3,"tags":["x"], // the rest later\n}' },
  {
    name: 'CreateUserResponse',
    kind: 'response',
    text: JSON.stringify({ data: { id: 7, created_at: '2024-01-01T00:00:00Z', profile: { score: 1.5, active: true } }, status: 'ok' }, null, 2),
  },
];

/** A declaration each target writes for the response type, as its language spells it. */
const expected: Record<ModelTargetId, RegExp> = {
  typescript: /export interface CreateUserResponse \{/,
  python: /class CreateUserResponse/,
  go: /type CreateUserResponse struct \{/,
  swift: /struct CreateUserResponse/,
  kotlin: /data class CreateUserResponse/,
  java: /class CreateUserResponse/,
  csharp: /class CreateUserResponse/,
  dart: /class CreateUserResponse/,
  rust: /pub struct CreateUserResponse/,
  ruby: /class CreateUserResponse/,
  php: /class CreateUserResponse/,
  schema: /"CreateUserResponse": \{/,
};

describe('generateModels', () => {
  it.each(modelTargets)('writes both types in $label', async ({ id }) => {
    const text = await generateModels({ target: id, sources });
    expect(text).toMatch(expected[id]);
    expect(text).toContain('CreateUserRequest');
  });

  it('models the bodies that hold JSON and gives none when no body does', async () => {
    const broken: ModelSourceText = { name: 'Broken', kind: 'request', text: '{"a": ' };
    const only = await generateModels({ target: 'typescript', sources: [broken, sources[1]!] });
    expect(only).toMatch(/export interface CreateUserResponse \{/);
    expect(only).not.toContain('Broken');
    expect(await generateModels({ target: 'typescript', sources: [broken, { name: 'Blank', kind: 'response', text: ' \n' }] })).toBeNull();
  });

  it('rejects a sample the generator cannot read', async () => {
    await expect(writeModels('typescript', [{ name: 'X', sample: '{' }])).rejects.toThrow();
  });
});
