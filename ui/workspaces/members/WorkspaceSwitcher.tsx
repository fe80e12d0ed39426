import { ActionIcon, Divider, Popover, Skeleton, UnstyledButton } from '@mantine/core';
import { useQueryClient } from '@tanstack/react-query';
import { useEffect, useState } from 'react';
import { ConfirmDialog, NamePromptDialog, showErrorToast, showSuccessToast } from '../../kit';
import { formatApiError } from '../service/apiEnvelope';
import { serviceQueries } from '../service/queries';
import { sameId, toNumber } from '../service/records';
import { useActiveWorkspace, type MergedWorkspace } from '../page/useActiveWorkspace';
import { useCreateWorkspace, useDeleteWorkspace, useUpdateWorkspace } from '../mutations/workspaceMutations';
import { CheckIcon, ChevronsIcon, PencilIcon, PlusIcon, TrashIcon } from './memberIcons';
import { workspaceInitials } from './workspaceInitials';
import './members.css';

/** Opens the switcher with its create prompt (the page's empty state sends it). */
export const OPEN_CREATE_WORKSPACE_EVENT = 'vorq-open-create-workspace';

interface Target {
  id: number;
  name: string;
}

/** Reports a failed call and passes it on so the open prompt stays open. */
function reportAndRethrow(error: unknown): never {
  showErrorToast(formatApiError(error));
  throw error;
}

/** The first own workspace other than `deletedId`: where the page goes after deleting the active one. */
export function deleteFallback(workspaces: MergedWorkspace[], deletedId: number): MergedWorkspace | undefined {
  return workspaces.find((entry) => !entry.isInvited && !sameId(entry.id, deletedId));
}

export function WorkspaceSwitcher() {
  const { workspaces, active, activeId, setActiveId, isPending } = useActiveWorkspace();
  const cache = useQueryClient();
  const createWorkspace = useCreateWorkspace();
  const updateWorkspace = useUpdateWorkspace();
  const deleteWorkspace = useDeleteWorkspace();
  const [open, setOpen] = useState(false);
  const [creating, setCreating] = useState(false);
  const [renameTarget, setRenameTarget] = useState<Target | null>(null);
  const [deleteTarget, setDeleteTarget] = useState<Target | null>(null);

  useEffect(() => {
    const onOpenCreate = () => {
      setOpen(true);
      setCreating(true);
    };
    window.addEventListener(OPEN_CREATE_WORKSPACE_EVENT, onOpenCreate);
    return () => window.removeEventListener(OPEN_CREATE_WORKSPACE_EVENT, onOpenCreate);
  }, []);

  const choose = (entry: MergedWorkspace) => {
    const id = toNumber(entry.id);
    if (id !== undefined && !sameId(id, activeId)) {
      setActiveId(id);
      void cache.invalidateQueries({ queryKey: serviceQueries.workspace(id).queryKey, exact: true });
    }
    setOpen(false);
  };

  const targetOf = (entry: MergedWorkspace): Target => ({ id: toNumber(entry.id) ?? 0, name: entry.name ?? '' });

  const submitCreate = async (name: string) => {
    await createWorkspace.mutateAsync({ name }).catch(reportAndRethrow);
    showSuccessToast('Workspace created');
    setOpen(false);
  };

  const submitRename = async (name: string) => {
    if (!renameTarget) return;
    const { id } = renameTarget;
    await updateWorkspace.mutateAsync({ id, fields: { name } }).catch(reportAndRethrow);
    showSuccessToast('Workspace renamed');
    if (sameId(id, activeId)) void cache.invalidateQueries({ queryKey: serviceQueries.workspace(id).queryKey, exact: true });
  };

  const confirmDelete = async () => {
    if (!deleteTarget) return;
    const { id } = deleteTarget;
    const fallback = deleteFallback(workspaces, id);
    await deleteWorkspace.mutateAsync(id).catch(reportAndRethrow);
    showSuccessToast('Workspace deleted');
    if (sameId(id, activeId)) setActiveId((fallback && toNumber(fallback.id)) ?? null);
    setOpen(false);
  };

  const own = workspaces.filter((entry) => !entry.isInvited);
  const invited = workspaces.filter((entry) => entry.isInvited);
  const grouped = own.length > 0 && invited.length > 0;

  const row = (entry: MergedWorkspace) => (
    <WorkspaceRow
      key={String(entry.id)}
      entry={entry}
      isActive={sameId(entry.id, activeId)}
      onChoose={() => choose(entry)}
      onRename={() => {
        setRenameTarget(targetOf(entry));
        setOpen(false);
      }}
      onDelete={() => {
        setDeleteTarget(targetOf(entry));
        setOpen(false);
      }}
    />
  );

  return (
    <>
      <Popover trapFocus opened={open} onChange={setOpen} position="bottom-start" offset={8} width="20rem" withinPortal>
        <Popover.Target>
          <UnstyledButton className="vq-ws-trigger" onClick={() => setOpen((value) => !value)} aria-haspopup="dialog">
            <span className="vq-ws-initials vq-ws-initials--active">{workspaceInitials(active?.name ?? '') || 'W'}</span>
            {isPending ? (
              <Skeleton height={14} width={96} />
            ) : (
              <span className="vq-ws-trigger__name">{active?.name ?? 'Workspaces'}</span>
            )}
            <ChevronsIcon size={14} />
          </UnstyledButton>
        </Popover.Target>
        <Popover.Dropdown className="vq-ws-popover" aria-label="Workspaces">
          <div className="vq-ws-list">
            {workspaces.length === 0 ? (
              <p className="vq-ws-empty">No workspaces yet.</p>
            ) : grouped ? (
              <>
                <p className="vq-ws-heading">Your workspaces</p>
                {own.map(row)}
                <p className="vq-ws-heading">Invited</p>
                {invited.map(row)}
              </>
            ) : (
              workspaces.map(row)
            )}
          </div>
          <Divider my={6} />
          <UnstyledButton
            className="vq-ws-create"
            onClick={() => {
              setOpen(false);
              setCreating(true);
            }}
          >
            <PlusIcon size={14} /> Create new workspace
          </UnstyledButton>
        </Popover.Dropdown>
      </Popover>

      <NamePromptDialog
        isOpen={creating}
        title="Create workspace"
        placeholder="Workspace name"
        submitLabel="Create"
        initialValue=""
        isSubmitting={createWorkspace.isPending}
        onOpenChange={setCreating}
        onSubmit={submitCreate}
      />
      <NamePromptDialog
        isOpen={renameTarget !== null}
        title="Rename workspace"
        placeholder="Workspace name"
        submitLabel="Save"
        initialValue={renameTarget?.name ?? ''}
        isSubmitting={updateWorkspace.isPending}
        onOpenChange={(isOpen) => !isOpen && setRenameTarget(null)}
        onSubmit={submitRename}
      />
      <ConfirmDialog
        isOpen={deleteTarget !== null}
        title="Delete workspace"
        description={`Delete workspace "${deleteTarget?.name ?? ''}"? This cannot be undone.`}
        confirmLabel="Delete"
        confirmColor="danger"
        isConfirmLoading={deleteWorkspace.isPending}
        onOpenChange={(isOpen) => !isOpen && setDeleteTarget(null)}
        onConfirm={confirmDelete}
      />
    </>
  );
}

interface WorkspaceRowProps {
  entry: MergedWorkspace;
  isActive: boolean;
  onChoose(): void;
  onRename(): void;
  onDelete(): void;
}

function WorkspaceRow({ entry, isActive, onChoose, onRename, onDelete }: WorkspaceRowProps) {
  const tone = isActive ? 'active' : entry.isInvited ? 'invited' : 'plain';
  return (
    <div className="vq-ws-row" data-active={isActive || undefined}>
      <UnstyledButton className="vq-ws-row__main" onClick={onChoose} aria-current={isActive || undefined}>
        <span className={`vq-ws-initials vq-ws-initials--${tone}`}>{workspaceInitials(entry.name ?? '')}</span>
        <span className="vq-ws-row__text">
          <span className="vq-ws-row__name">
            {entry.name}
            {entry.isInvited && <span className="vq-ws-tag">Invited</span>}
          </span>
          <span className="vq-ws-row__slug">{entry.slug}</span>
        </span>
        {isActive && <CheckIcon size={14} />}
      </UnstyledButton>
      {!entry.isInvited && (
        <span className="vq-ws-row__tools">
          <ActionIcon size="sm" variant="subtle" color="gray" aria-label={`Rename ${entry.name}`} onClick={onRename}>
            <PencilIcon size={13} />
          </ActionIcon>
          <ActionIcon size="sm" variant="subtle" color="danger" aria-label={`Delete ${entry.name}`} onClick={onDelete}>
            <TrashIcon size={13} />
          </ActionIcon>
        </span>
      )}
    </div>
  );
}
