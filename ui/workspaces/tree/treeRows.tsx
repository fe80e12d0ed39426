/**
 * The rows of the collection tree. Each is memoised on its record: a patch
 * of the cached tree replaces only the records on the changed branch, so
 * only those rows are drawn again; view changes (selection, rename, drag
 * marks) reach a row through its flags.
 */
import { memo, useMemo, type MouseEvent } from 'react';
import { exampleStatus, methodClassName } from '../../requests';
import { HttpStatusBadge } from '../../responses';
import { nameText, toNumber, type EntityId, type ExampleRecord, type Folder, type Project, type RequestRecord } from '../service/records';
import type { FlatRow } from './flattenTree';
import type { TreeActionTarget } from './model/treeLookups';
import { dropTargetKey } from './dropTargets';
import { isPassiveClick, useTreeRowServices } from './treeContext';
import { FolderIcon, ProjectIcon } from './treeIcons';
import {
  Chevron,
  ChevronSpace,
  DragHandle,
  RenameInput,
  RowToolbar,
  TreeGuides,
  rowIndent,
} from './TreeRowParts';
import {
  ROW_DRAGGING,
  ROW_DROP_OVER,
  ROW_RENAMING,
  ROW_SAVING,
  ROW_SELECTED,
  useRowFlags,
} from './treeViewStore';

/** An attribute that is present, as "true", only while its state holds. */
function mark(flags: number, flag: number): 'true' | undefined {
  return flags & flag ? 'true' : undefined;
}

function methodText(method: unknown): string {
  return typeof method === 'string' && method ? method.toUpperCase() : 'GET';
}

export function PlaceholderRow({ depth, text }: { depth: number; text: string }) {
  return (
    <div className="vq-tree-row vq-tree-placeholder" style={{ paddingLeft: rowIndent(depth) + 20 }}>
      <TreeGuides depth={depth} />
      {text}
    </div>
  );
}

function useMenuHandler(target: TreeActionTarget) {
  const { openMenu } = useTreeRowServices();
  return (event: MouseEvent) => openMenu(event, target);
}

export const ProjectRow = memo(function ProjectRow({
  project,
  expanded,
  accent,
}: {
  project: Project;
  expanded: boolean;
  accent: string;
}) {
  const services = useTreeRowServices();
  const itemKey = `project:${project.id}`;
  const flags = useRowFlags({ itemKey, dropKey: itemKey });
  const target = useMemo<TreeActionTarget>(() => ({ type: 'project', projectId: project.id }), [project.id]);
  const onContextMenu = useMenuHandler(target);
  const name = nameText(project.name);

  return (
    <div
        className="vq-tree-row vq-tree-row-project"
        role="treeitem"
        aria-level={1}
        aria-expanded={expanded}
        aria-selected={Boolean(flags & ROW_SELECTED)}
        data-tree-drop={dropTargetKey({ kind: 'project', projectId: project.id })}
        data-folder-active={mark(flags, ROW_SELECTED)}
        data-drop-over={mark(flags, ROW_DROP_OVER)}
        style={{ paddingLeft: rowIndent(0) }}
        onClick={(event) => {
          if (isPassiveClick(event)) return;
          if (!expanded) services.callbacks.current.onToggle?.(itemKey);
          services.callbacks.current.onSelectProject?.(project.id);
        }}
        onDoubleClick={(event) => !isPassiveClick(event) && services.startRename(itemKey)}
        onContextMenu={onContextMenu}
      >
        <Chevron expanded={expanded} onToggle={() => services.callbacks.current.onToggle?.(itemKey)} />
        <ProjectIcon size={14} style={{ color: accent }} className="vq-tree-icon" />
        {flags & ROW_RENAMING ? (
          <RenameInput
            name={name}
            autoFocus
            onCommit={(next) => services.callbacks.current.onRenameProject?.(project.id, next)}
          />
        ) : (
          <span className="vq-tree-name">{name}</span>
        )}
        <RowToolbar target={target} />
    </div>
  );
});

export const FolderRow = memo(function FolderRow({
  folder,
  depth,
  expanded,
  accent,
}: {
  folder: Folder;
  depth: number;
  expanded: boolean;
  accent: string;
}) {
  const services = useTreeRowServices();
  const itemKey = `folder:${folder.id}`;
  const flags = useRowFlags({ itemKey, dropKey: itemKey });
  const target = useMemo<TreeActionTarget>(() => ({ type: 'folder', folderId: folder.id }), [folder.id]);
  const payload = useMemo(() => ({ kind: 'folder' as const, folderId: folder.id }), [folder.id]);
  const onContextMenu = useMenuHandler(target);
  const name = nameText(folder.name);

  return (
    <div
        className="vq-tree-row"
        role="treeitem"
        aria-level={depth + 1}
        aria-expanded={expanded}
        aria-selected={Boolean(flags & ROW_SELECTED)}
        data-tree-drop={dropTargetKey({ kind: 'folder', folderId: folder.id })}
        data-folder-active={mark(flags, ROW_SELECTED)}
        data-drop-over={mark(flags, ROW_DROP_OVER)}
        data-dragging={mark(flags, ROW_DRAGGING)}
        style={{ paddingLeft: rowIndent(depth) }}
        onClick={(event) => {
          if (isPassiveClick(event)) return;
          if (!expanded) services.callbacks.current.onToggle?.(itemKey);
          services.callbacks.current.onSelectFolder?.(folder.id);
        }}
        onDoubleClick={(event) => !isPassiveClick(event) && services.startRename(itemKey)}
        onContextMenu={onContextMenu}
      >
        <TreeGuides depth={depth} />
        <DragHandle payload={payload} title="Drag to move" />
        <Chevron expanded={expanded} onToggle={() => services.callbacks.current.onToggle?.(itemKey)} />
        <FolderIcon open={expanded} size={14} style={{ color: accent }} className="vq-tree-icon" />
        {flags & ROW_RENAMING ? (
          <RenameInput name={name} autoFocus onCommit={(next) => services.callbacks.current.onRenameFolder?.(folder.id, next)} />
        ) : (
          <span className="vq-tree-name">{name}</span>
        )}
        <RowToolbar target={target} />
    </div>
  );
});

export const RequestRow = memo(function RequestRow({
  request,
  folderId,
  depth,
  siblingCount,
  expanded,
}: {
  request: RequestRecord;
  folderId: EntityId;
  depth: number;
  siblingCount: number;
  expanded: boolean;
}) {
  const services = useTreeRowServices();
  const itemKey = `request:${request.id}`;
  const expandKey = `req:${request.id}`;
  const dropKey = dropTargetKey({ kind: 'request', requestId: request.id, folderId });
  const flags = useRowFlags({ itemKey, dropKey, savingFolderId: folderId });
  const hasExamples = request.examples.length > 0;
  const target = useMemo<TreeActionTarget>(
    () => ({ type: 'request', requestId: request.id, folderId }),
    [request.id, folderId],
  );
  const payload = useMemo(() => ({ kind: 'request' as const, requestId: request.id, folderId }), [request.id, folderId]);
  const onContextMenu = useMenuHandler(target);
  const name = nameText(request.name);
  const method = methodText(request.method);
  const saving = Boolean(flags & ROW_SAVING);

  return (
    <div
        className="vq-tree-row"
        role="treeitem"
        aria-level={depth + 1}
        aria-selected={Boolean(flags & ROW_SELECTED)}
        data-tree-drop={dropKey}
        data-active={mark(flags, ROW_SELECTED)}
        data-drop-over={mark(flags, ROW_DROP_OVER)}
        data-dragging={mark(flags, ROW_DRAGGING)}
        data-reorder-saving={mark(flags, ROW_SAVING)}
        style={{ paddingLeft: rowIndent(depth) }}
        onClick={(event) => {
          if (isPassiveClick(event)) return;
          services.callbacks.current.onSelectRequest?.({ requestId: request.id, folderId });
        }}
        onDoubleClick={(event) => !isPassiveClick(event) && services.startRename(itemKey)}
        onContextMenu={onContextMenu}
      >
        <TreeGuides depth={depth} />
        <DragHandle
          payload={payload}
          title={siblingCount >= 2 ? 'Drag to reorder' : 'Drag to move'}
          className="vq-tree-drag-handle--request"
        />
        {hasExamples ? (
          <Chevron expanded={expanded} onToggle={() => services.callbacks.current.onToggle?.(expandKey)} />
        ) : (
          <ChevronSpace />
        )}
        <span className={`vq-tree-method ${methodClassName(method)}`}>{method}</span>
        {flags & ROW_RENAMING ? (
          <RenameInput
            name={name}
            autoFocus
            onCommit={(next) => services.callbacks.current.onRenameRequest?.(folderId, request.id, next)}
          />
        ) : (
          <span className="vq-tree-name">{name}</span>
        )}
        {saving && <span className="vq-tree-saving" role="status" aria-label="Saving order" />}
        <RowToolbar target={target} />
    </div>
  );
});

export const ExampleRow = memo(function ExampleRow({
  example,
  requestId,
  requestMethod,
  folderId,
  depth,
}: {
  example: ExampleRecord;
  requestId: EntityId;
  requestMethod: unknown;
  folderId: EntityId;
  depth: number;
}) {
  const services = useTreeRowServices();
  const itemKey = `example:${example.id}`;
  const flags = useRowFlags({ itemKey });
  const target = useMemo<TreeActionTarget>(
    () => ({ type: 'example', exampleId: example.id, requestId, folderId }),
    [example.id, requestId, folderId],
  );
  const payload = useMemo(
    () => ({ kind: 'example' as const, exampleId: example.id, requestId, folderId }),
    [example.id, requestId, folderId],
  );
  const onContextMenu = useMenuHandler(target);
  const name = nameText(example.name);
  const method = methodText(typeof example.method === 'string' && example.method ? example.method : requestMethod);
  const ownStatus = toNumber(example.status);
  const status = ownStatus !== undefined && ownStatus > 0 ? ownStatus : exampleStatus(example);
  const renaming = Boolean(flags & ROW_RENAMING);

  return (
    <div
      className="vq-tree-row vq-tree-example"
      role="treeitem"
      aria-level={depth + 1}
      aria-selected={Boolean(flags & ROW_SELECTED)}
      title={`${method} · ${name}`}
      data-active={mark(flags, ROW_SELECTED)}
      data-dragging={mark(flags, ROW_DRAGGING)}
      style={{ paddingLeft: rowIndent(depth) }}
      onClick={(event) => {
        if (isPassiveClick(event)) return;
        services.callbacks.current.onOpenExample?.({ exampleId: example.id, requestId, folderId });
      }}
      onContextMenu={onContextMenu}
    >
      <TreeGuides depth={depth} />
      <DragHandle payload={payload} title="Drag to move" />
      <span className="vq-tree-example-badge" title="Example">
        EX
      </span>
      <span className={`vq-tree-method ${methodClassName(method)}`}>{method}</span>
      {renaming ? (
        <RenameInput
          name={name}
          autoFocus={false}
          onCommit={(next) => services.callbacks.current.onRenameExample?.(requestId, example.id, next)}
        />
      ) : (
        <span className="vq-tree-name">{name}</span>
      )}
      {status !== null && !renaming && <HttpStatusBadge status={status} variant="tree" />}
      <RowToolbar target={target} />
    </div>
  );
});

/** One row of the flattened tree. */
export function TreeRow({ row }: { row: FlatRow }) {
  switch (row.type) {
    case 'project':
      return <ProjectRow project={row.project} expanded={row.expanded} accent={row.accent} />;
    case 'folder':
      return <FolderRow folder={row.folder} depth={row.depth} expanded={row.expanded} accent={row.accent} />;
    case 'request':
      return (
        <RequestRow
          request={row.request}
          folderId={row.folderId}
          depth={row.depth}
          siblingCount={row.siblingCount}
          expanded={row.expanded}
        />
      );
    case 'example':
      return (
        <ExampleRow
          example={row.example}
          requestId={row.requestId}
          requestMethod={row.requestMethod}
          folderId={row.folderId}
          depth={row.depth}
        />
      );
    case 'placeholder':
      return <PlaceholderRow depth={row.depth} text={row.text} />;
  }
}
