import { createContext, useContext, useMemo, type ReactNode } from 'react';
import type { EnvVariable } from '../editors/variableInput/references';

/**
 * What the inputs below the page may do with the current project's
 * variables on the service. The page builds it from the workspace's
 * mutations; this layer only declares it.
 */
export interface EnvironmentVariableService {
  /** A workspace is active, so a missing variable may be created. */
  workspaceActive: boolean;
  /** Creates a variable in the current project; resolves with the created record's id when the answer names one. */
  createVariable(name: string, value: string): Promise<number | string | undefined>;
  updateVariable(envId: number | string, name: string, value: string): Promise<void>;
  deleteVariable(envId: number | string): Promise<void>;
  /** The one text shown for a failed service call. */
  errorText(error: unknown): string;
}

interface EnvironmentVariablesValue {
  environments: readonly EnvVariable[];
  allEnvironments: readonly EnvVariable[];
  projectId: number | string | null;
  service: EnvironmentVariableService | null;
}

const EnvironmentVariablesContext = createContext<EnvironmentVariablesValue | null>(null);

export interface EnvironmentVariablesProviderProps {
  /** The enabled variables of the current project. */
  environments: readonly EnvVariable[];
  /** All its variables, enabled or not; defaults to `environments`. */
  allEnvironments?: readonly EnvVariable[];
  projectId: number | string | null | undefined;
  service?: EnvironmentVariableService | null;
  children?: ReactNode;
}

/** Hands the current project's variables, and the service calls on them, to every input below. */
export function EnvironmentVariablesProvider({
  environments,
  allEnvironments,
  projectId,
  service = null,
  children,
}: EnvironmentVariablesProviderProps) {
  const value = useMemo(
    () => ({ environments, allEnvironments: allEnvironments ?? environments, projectId: projectId ?? null, service }),
    [environments, allEnvironments, projectId, service],
  );
  return <EnvironmentVariablesContext.Provider value={value}>{children}</EnvironmentVariablesContext.Provider>;
}

const none: readonly EnvVariable[] = [];

/** The enabled variables of the current project (none outside a provider). */
export function useEnvironmentVariables(): readonly EnvVariable[] {
  return useContext(EnvironmentVariablesContext)?.environments ?? none;
}

/** All variables of the current project, enabled or not. */
export function useAllEnvironmentVariables(): readonly EnvVariable[] {
  return useContext(EnvironmentVariablesContext)?.allEnvironments ?? none;
}

export function useEnvironmentProjectId(): number | string | null {
  return useContext(EnvironmentVariablesContext)?.projectId ?? null;
}

export function useEnvironmentVariableService(): EnvironmentVariableService | null {
  return useContext(EnvironmentVariablesContext)?.service ?? null;
}
