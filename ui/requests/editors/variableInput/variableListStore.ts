/**
 * A list of variables that many inputs colour their references against,
 * kept in a store so that an edit of one variable repaints only the inputs
 * that refer to it: each input selects just the variables it names.
 */
import { useMemo } from 'react';
import { createStore, useStore, type StoreApi } from 'zustand';
import { useShallow } from 'zustand/react/shallow';
import { scanReferences } from '../../model/variables';
import type { EnvVariable } from './references';

interface VariableListState {
  /** The first variable of each name, as a lookup of the list would find it. */
  byName: ReadonlyMap<string, EnvVariable>;
}

export type VariableListStore = StoreApi<VariableListState>;

function firstByName(variables: readonly EnvVariable[]): Map<string, EnvVariable> {
  const byName = new Map<string, EnvVariable>();
  for (const variable of variables) if (!byName.has(variable.name)) byName.set(variable.name, variable);
  return byName;
}

export function createVariableListStore(variables: readonly EnvVariable[] = []): VariableListStore {
  return createStore<VariableListState>()(() => ({ byName: firstByName(variables) }));
}

/** Replaces the list; inputs whose named variables kept their identity do not render again. */
export function setVariableList(store: VariableListStore, variables: readonly EnvVariable[]): void {
  store.setState({ byName: firstByName(variables) }, true);
}

const unusedStore = createVariableListStore();

/**
 * The variables of `store` named by the references in `text` or by
 * `extraName`, in a list that keeps its identity while those variables do;
 * undefined without a store. Any lookup by one of those names finds what it
 * would find in the whole list.
 */
export function useNamedVariables(store: VariableListStore | undefined, text: string, extraName: string | null): readonly EnvVariable[] | undefined {
  const names = useMemo(() => {
    if (!store) return [];
    const wanted = new Set(scanReferences(text).map((match) => match.name));
    if (extraName !== null) wanted.add(extraName);
    return [...wanted];
  }, [store, text, extraName]);
  // An input that names no variable does not even listen: a long list then
  // wakes only the inputs that refer to something.
  const named = useStore(
    store && names.length > 0 ? store : unusedStore,
    useShallow((state: VariableListState) => names.flatMap((name) => state.byName.get(name) ?? [])),
  );
  return store ? named : undefined;
}
