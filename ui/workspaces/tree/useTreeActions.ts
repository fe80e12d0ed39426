import { useLayoutEffect, useMemo, useRef, useState, useSyncExternalStore } from 'react';
import type { DeleteTarget } from './model/treeLookups';
import { namePromptConfig } from './namePromptConfig';
import { createTreeActions } from './treeActions';
import type { NamePromptTarget, TreeActionsInput } from './treeActionTypes';
import { hasTreeClipboard, subscribeTreeClipboard } from './treeClipboard';

/**
 * The tree actions of the workspace page, with the name prompt and delete
 * confirmation they open. The handlers keep their identity across renders
 * (they read the latest input when called), so rows that receive them are
 * not drawn again.
 */
export function useTreeActions(input: TreeActionsInput) {
  const latest = useRef(input);
  useLayoutEffect(() => {
    latest.current = input;
  });
  const [namePromptTarget, setNamePromptTarget] = useState<NamePromptTarget | null>(null);
  const [treeDeleteIntent, setTreeDeleteIntent] = useState<DeleteTarget | null>(null);
  const canPasteTree = useSyncExternalStore(subscribeTreeClipboard, hasTreeClipboard);

  const handlers = useMemo(
    () => createTreeActions(() => latest.current, { setNamePromptTarget, setTreeDeleteIntent }),
    [],
  );

  return {
    ...handlers,
    namePromptTarget,
    setNamePromptTarget,
    namePromptConfig: namePromptConfig(namePromptTarget, input.workspace),
    namePromptSubmitPending:
      input.createProject.isPending ||
      input.createFolderM.isPending ||
      input.createChildM.isPending ||
      input.createExampleM.isPending ||
      input.createRequestM.isPending,
    treeDeleteIntent,
    setTreeDeleteIntent,
    canPasteTree,
    duplicateRequestM: input.duplicateRequestM,
    duplicateExampleM: input.duplicateExampleM,
  };
}

export type TreeActions = ReturnType<typeof useTreeActions>;
