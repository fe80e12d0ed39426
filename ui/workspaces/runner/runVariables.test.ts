import { describe, expect, it } from 'vitest';
import { normalizeWorkspace } from '../service/records';
import { projectRunVariables } from './runVariables';

const workspace = normalizeWorkspace({
  id: 7,
  environments: [{ id: 1, name: 'token', value: 'workspace-level' }],
  projects: [
    {
      id: 3,
      name: 'Shop',
      environments: [
        { id: 31, name: 'host', value: 'shop.test' },
        { id: 32, name: 'token', value: 'shop-token' },
      ],
    },
    {
      id: 4,
      name: 'Billing',
      environments: [
        { id: 41, name: 'host', value: 'billing.test' },
        { id: 42, name: 'token', value: 'billing-secret' },
        { id: 43, name: 'region', value: 'eu' },
      ],
    },
  ],
});

describe('variables of a run', () => {
  it.each([
    ['all of the picked project’s own variables', 3, {}, [['host', 'shop.test'], ['token', 'shop-token']]],
    ['the other project’s when that one is picked', 4, {}, [['host', 'billing.test'], ['token', 'billing-secret'], ['region', 'eu']]],
    ['without those disabled for the picked project', 4, { 7: { 4: [42] } }, [['host', 'billing.test'], ['region', 'eu']]],
    ['unaffected by what is disabled in another project', 3, { 7: { 4: [31, 32] } }, [['host', 'shop.test'], ['token', 'shop-token']]],
    ['unaffected by what is disabled in another workspace', 3, { 8: { 3: [32] } }, [['host', 'shop.test'], ['token', 'shop-token']]],
    ['none for a project not in the tree', 5, {}, []],
  ])('are %s', (_case, projectId, disabled, expected) => {
    const variables = projectRunVariables(workspace, 7, projectId, disabled);
    expect(variables.map(({ name, value }) => [name, value])).toEqual(expected);
  });

  it('never carry another project’s token, even with the picked project’s own token switched off', () => {
    const variables = projectRunVariables(workspace, 7, 3, { 7: { 3: [32] } });
    expect(variables.map((variable) => variable.value)).toEqual(['shop.test']);
  });
});
