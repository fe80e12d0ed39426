// @vitest-environment node
import { describe, expect, it } from 'vitest';
import { generateModels } from './generateModels';
import { modelTargets, type ModelTargetId } from './modelSamples';

const samples = [
  { name: 'CreateUserRequest', sample: '{"user_name":"a","age":3,"tags":["x"]}' },
  { name: 'CreateUserResponse', sample: '{"id":7,"created_at":"2024-01-01T00:00:00Z","profile":{"score":1.5,"active":true}}' },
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
    const text = await generateModels({ target: id, samples });
    expect(text).toMatch(expected[id]);
    expect(text).toContain('CreateUserRequest');
  });

  it('rejects a sample the generator cannot read', async () => {
    await expect(generateModels({ target: 'typescript', samples: [{ name: 'X', sample: '{' }] })).rejects.toThrow();
  });
});
