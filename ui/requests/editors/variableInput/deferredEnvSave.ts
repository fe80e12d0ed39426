/** A variable change handed to the caller instead of the service (the environment manager saves in batches). */
export type DeferredEnvSave =
  | { kind: 'create'; name: string; value: string }
  | { kind: 'update'; envId: number | string; name: string; value: string };
