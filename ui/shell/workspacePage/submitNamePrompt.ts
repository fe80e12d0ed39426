import { showErrorToast, showSuccessToast } from '../../kit';
import {
  defaultProjectColor,
  expansionKeysForPath,
  formatApiError,
  type NamePromptTarget,
  type WorkspacePageData,
} from '../../workspaces';

export interface NamePromptContext {
  data: Pick<
    WorkspacePageData,
    'activeId' | 'workspace' | 'createProject' | 'createFolderM' | 'createChildM' | 'createExampleM' | 'duplicateRequestM' | 'duplicateExampleM'
  >;
  expandKeys(keys: Record<string, true>): void;
}

/**
 * Runs the call a name prompt stands for. A failure is shown as a toast and
 * thrown on, so the prompt stays open with the typed name.
 */
export async function submitNamePrompt(target: NamePromptTarget | null, name: string, { data, expandKeys }: NamePromptContext) {
  if (!target || data.activeId === null) return;
  try {
    switch (target.kind) {
      case 'project':
        await data.createProject.mutateAsync({ name, color: defaultProjectColor() });
        showSuccessToast('Project created');
        return;
      case 'folder':
        await data.createFolderM.mutateAsync({ projectId: target.projectId, name });
        expandKeys({ [`project:${target.projectId}`]: true });
        showSuccessToast('Folder created');
        return;
      case 'childFolder':
        await data.createChildM.mutateAsync({ folderId: target.folderId, name });
        expandKeys({ [`folder:${target.folderId}`]: true });
        showSuccessToast('Sub-folder created');
        return;
      case 'example':
        await data.createExampleM.mutateAsync({ requestId: target.requestId, payload: { ...target.payload, name } });
        if (data.workspace) expandKeys(expansionKeysForPath(data.workspace, target.folderId, target.requestId));
        showSuccessToast('Example saved');
        return;
      case 'duplicate-request':
        await data.duplicateRequestM.mutateAsync({
          folderId: target.folderId,
          requestId: target.requestId,
          fields: { name, folder_id: target.folderId },
        });
        showSuccessToast('Request duplicated');
        return;
      case 'duplicate-example':
        await data.duplicateExampleM.mutateAsync({
          requestId: target.requestId,
          exampleId: target.exampleId,
          fields: { name, request_id: target.requestId },
        });
        showSuccessToast('Example duplicated');
        return;
    }
  } catch (error) {
    showErrorToast(formatApiError(error));
    throw error;
  }
}
