import type { EnvironmentRow } from '../environmentRows';

/** A variable row as the manager holds it; the known values default to the shown ones (a clean row). */
export const row = (id: number, name: string, value: string, orig: [string, string] = [name, value]): EnvironmentRow => ({
  id,
  name,
  value,
  origName: orig[0],
  origValue: orig[1],
});
