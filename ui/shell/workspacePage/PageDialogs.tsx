import { ConfirmDialog, ExportSuccessModal, NamePromptDialog, UnsavedChangesDialog } from '../../kit';
import { AutoRequestRunner, ImportCollectionDialog, deleteTargetLabel, deleteTargetQuestion, type DeleteTarget } from '../../workspaces';
import { submitNamePrompt } from './submitNamePrompt';
import type { WorkspacePageState } from './useWorkspacePageState';

function namePromptKey(target: WorkspacePageState['tree']['namePromptTarget']): string {
  return target ? JSON.stringify(target) : 'none';
}

/** The page's dialogs: import, auto request, unsaved tab, delete confirmation, name prompt and export notice. */
export function PageDialogs({ state }: { state: WorkspacePageState }) {
  const { tabs, tree, send, data, environments, isSaving } = state;
  const pendingTab = tabs.pendingCloseTab;
  const deleteTarget = tree.treeDeleteIntent;
  const prompt = tree.namePromptConfig;

  const confirmDelete = async (target: DeleteTarget) => {
    switch (target.kind) {
      case 'request':
        return tree.handleDeleteRequest(target.folderId, target.requestId);
      case 'folder':
        return tree.handleDeleteFolder(target.folderId, target.parent);
      case 'project':
        return tree.handleDeleteProject(target.projectId);
      case 'example':
        return tree.handleDeleteExample(target.folderId, target.requestId, target.exampleId);
    }
  };

  return (
    <>
      <ImportCollectionDialog
        isOpen={tabs.importOpen}
        workspaceId={data.activeId}
        workspaceName={state.workspaceName}
        onClose={() => tabs.setImportOpen(false)}
      />
      <AutoRequestRunner
        isOpen={tabs.autoRequestOpen}
        workspace={data.workspace}
        workspaceId={data.activeId}
        onClose={() => tabs.setAutoRequestOpen(false)}
      />
      <ExportSuccessModal
        isOpen={tabs.exportDoneOpen}
        filePath={tabs.exportDonePath ?? undefined}
        projectName={tabs.exportDoneProjectName ?? undefined}
        onClose={() => {
          tabs.setExportDoneOpen(false);
          tabs.setExportDonePath(null);
          tabs.setExportDoneProjectName(null);
        }}
      />
      <UnsavedChangesDialog
        isOpen={pendingTab !== null}
        title="Unsaved changes"
        description={
          pendingTab?.exampleId !== undefined
            ? 'This example has unsaved changes. Save before closing?'
            : 'This request has unsaved changes. Save before closing?'
        }
        isSaving={isSaving}
        onOpenChange={(open) => {
          if (!open) tabs.setPendingCloseTab(null);
        }}
        onDiscard={() => {
          const tab = tabs.pendingCloseTabRef.current;
          tabs.setPendingCloseTab(null);
          if (tab) tabs.discardAndCloseTab(tab);
        }}
        onSaveAndClose={async () => {
          const tab = tabs.pendingCloseTabRef.current;
          if (!tab || !(await send.handleSave(tab))) return false;
          tabs.performCloseTab(tab);
          tabs.setPendingCloseTab(null);
          return true;
        }}
      />
      <UnsavedChangesDialog
        isOpen={environments.pendingCloseEnv}
        title="Unsaved changes"
        description="Environment variables have unsaved changes. Save before closing?"
        isSaving={environments.envSaving}
        onOpenChange={(open) => {
          if (!open) environments.setPendingCloseEnv(false);
        }}
        onDiscard={() => {
          environments.discardEnvironments();
          environments.setPendingCloseEnv(false);
          environments.closeEnvironmentsManager();
        }}
        onSaveAndClose={async () => {
          if (!(await environments.saveEnvironments())) return false;
          environments.setPendingCloseEnv(false);
          environments.closeEnvironmentsManager();
          return true;
        }}
      />
      <ConfirmDialog
        isOpen={deleteTarget !== null}
        title={deleteTargetLabel(deleteTarget)}
        description={deleteTargetQuestion(deleteTarget)}
        cancelLabel="Cancel"
        confirmLabel="Delete"
        confirmColor="red"
        onOpenChange={(open) => {
          if (!open) tree.setTreeDeleteIntent(null);
        }}
        onConfirm={() => (deleteTarget ? confirmDelete(deleteTarget) : undefined)}
      />
      {prompt && (
        <NamePromptDialog
          key={namePromptKey(tree.namePromptTarget)}
          isOpen={tree.namePromptTarget !== null}
          title={prompt.title}
          description={prompt.description}
          initialValue={prompt.initialValue}
          placeholder={prompt.placeholder}
          submitLabel={prompt.submitLabel}
          cancelLabel="Cancel"
          isSubmitting={tree.namePromptSubmitPending}
          onOpenChange={(open) => {
            if (!open) tree.setNamePromptTarget(null);
          }}
          onSubmit={(name) =>
            submitNamePrompt(tree.namePromptTarget, name, {
              data,
              expandKeys: (keys) => tabs.setExpanded((current) => ({ ...current, ...keys })),
            })
          }
        />
      )}
    </>
  );
}

