import { useQueryClient } from '@tanstack/react-query';
import { useCallback, useEffect, useMemo, useSyncExternalStore } from 'react';
import { showErrorToast } from '../../kit';
import { formatApiError } from '../service/apiEnvelope';
import type { EntityId } from '../service/records';
import { reorderRequests as sendReorder } from '../service/workspaceApi';
import { registeredReorderControl, registerReorderControl } from './reorderRegistry';
import { RequestReorderController } from './requestReorderController';

const noSubscription = () => () => {};

/**
 * The request reorder controller of the active workspace. While mounted it
 * is the registered reorder control; on a workspace switch or unmount its
 * pending reorders are sent at once.
 */
export function useRequestReorder(wsId: EntityId | null | undefined) {
  const cache = useQueryClient();
  const controller = useMemo(
    () =>
      wsId === null || wsId === undefined
        ? null
        : new RequestReorderController({
            cache,
            wsId,
            send: sendReorder,
            onError: (error) => showErrorToast(formatApiError(error)),
          }),
    [cache, wsId],
  );

  useEffect(() => {
    if (!controller) return;
    registerReorderControl(controller.control);
    return () => {
      if (registeredReorderControl() === controller.control) registerReorderControl(null);
      controller.flush();
    };
  }, [controller]);

  const version = useSyncExternalStore(
    controller?.subscribe ?? noSubscription,
    controller?.getVersion ?? (() => 0),
  );

  const reorderRequests = useCallback(
    (folderId: EntityId, ids: readonly EntityId[]) => controller?.reorder(folderId, ids),
    [controller],
  );
  const cancelPending = useCallback((folderId: EntityId) => controller?.cancelPending(folderId), [controller]);
  // A new function whenever a saving mark changes, so readers re-render.
  const isSavingFolder = useCallback((folderId: EntityId) => controller?.isSaving(folderId) ?? false, [controller, version]);

  return { reorderRequests, cancelPending, isSavingFolder };
}
