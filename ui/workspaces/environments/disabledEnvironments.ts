/**
 * Which project variables are switched off on this device: workspace id →
 * project id → ids of the disabled variables. Not stored on the service.
 */
export const DISABLED_ENVIRONMENTS_KEY = 'vorq-project-env-disabled-v1';

export type DisabledEnvironments = Record<string, Record<string, number[]>>;

const isObject = (value: unknown): value is Record<string, unknown> =>
  typeof value === 'object' && value !== null && !Array.isArray(value);

/** The stored state; text that is not a JSON object counts as nothing disabled. */
export function readDisabledEnvironments(storage: Pick<Storage, 'getItem'> = localStorage): DisabledEnvironments {
  let parsed: unknown;
  try {
    parsed = JSON.parse(storage.getItem(DISABLED_ENVIRONMENTS_KEY) ?? '');
  } catch {
    return {};
  }
  if (!isObject(parsed)) return {};
  const state: DisabledEnvironments = {};
  for (const [workspace, projects] of Object.entries(parsed)) {
    if (!isObject(projects)) continue;
    state[workspace] = {};
    for (const [project, ids] of Object.entries(projects)) {
      if (Array.isArray(ids)) state[workspace][project] = ids.map(Number).filter(Number.isFinite);
    }
  }
  return state;
}

export function writeDisabledEnvironments(state: DisabledEnvironments, storage: Pick<Storage, 'setItem'> = localStorage): void {
  try {
    storage.setItem(DISABLED_ENVIRONMENTS_KEY, JSON.stringify(state));
  } catch {
    // Storage full or unavailable: the choice lasts for this session only.
  }
}

/** Whether a variable is enabled in a workspace's project (ids compared as numbers). */
export function isVariableEnabled(state: DisabledEnvironments, workspaceId: unknown, projectId: unknown, variableId: unknown): boolean {
  const disabled = state[String(workspaceId)]?.[String(projectId)] ?? [];
  return !disabled.includes(Number(variableId));
}

/** The state with a variable switched on or off; the same object when nothing changes. */
export function setVariableEnabled(
  state: DisabledEnvironments,
  workspaceId: unknown,
  projectId: unknown,
  variableId: unknown,
  enabled: boolean,
): DisabledEnvironments {
  const workspace = String(workspaceId);
  const project = String(projectId);
  const id = Number(variableId);
  const current = state[workspace]?.[project] ?? [];
  const has = current.includes(id);
  if (has !== enabled) return state;
  const next = enabled ? current.filter((entry) => entry !== id) : [...current, id];
  return { ...state, [workspace]: { ...state[workspace], [project]: next } };
}
