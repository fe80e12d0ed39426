import { docsDefaultConfig, logoLetter, type DocsConfig } from './docsConfig';

export const docsSteps = ['select', 'brand', 'preview'] as const;
export type DocsStep = (typeof docsSteps)[number] | 'done';

export interface DocsGeneratorState {
  step: DocsStep;
  projectId: string | null;
  config: DocsConfig;
  generating: boolean;
  savedPath: string | null;
}

export type DocsGeneratorAction =
  | { type: 'go'; step: DocsStep }
  | { type: 'pickProject'; id: string; name: string }
  | { type: 'edit'; patch: Partial<DocsConfig> }
  | { type: 'generating'; busy: boolean }
  | { type: 'saved'; path: string }
  | { type: 'exportAnother' };

export function initialDocsState(workspaceName: string | null): DocsGeneratorState {
  return {
    step: 'select',
    projectId: null,
    config: { ...docsDefaultConfig, projectName: workspaceName ?? docsDefaultConfig.projectName },
    generating: false,
    savedPath: null,
  };
}

export function docsGeneratorReducer(state: DocsGeneratorState, action: DocsGeneratorAction): DocsGeneratorState {
  switch (action.type) {
    case 'go':
      return { ...state, step: action.step };
    case 'pickProject':
      return {
        ...state,
        projectId: action.id,
        config: { ...state.config, projectName: action.name, logoText: logoLetter(action.name, state.config.logoText) },
      };
    case 'edit':
      return { ...state, config: { ...state.config, ...action.patch } };
    case 'generating':
      return { ...state, generating: action.busy };
    case 'saved':
      return { ...state, savedPath: action.path, step: 'done' };
    case 'exportAnother':
      return { ...state, step: 'select', projectId: null, savedPath: null };
  }
}

/** Whether "Next" may leave the step. */
export function canLeaveStep(state: DocsGeneratorState): boolean {
  if (state.step === 'select') return state.projectId !== null;
  if (state.step === 'brand') return state.config.projectName.trim() !== '';
  return false;
}

export function nextStep(step: DocsStep): DocsStep {
  const index = docsSteps.indexOf(step as (typeof docsSteps)[number]);
  return docsSteps[index + 1] ?? step;
}

export function previousStep(step: DocsStep): DocsStep {
  const index = docsSteps.indexOf(step as (typeof docsSteps)[number]);
  return index > 0 ? (docsSteps[index - 1] ?? step) : step;
}
