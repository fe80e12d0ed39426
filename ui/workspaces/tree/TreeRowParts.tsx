/** The pieces every tree row is made of. */
import { useEffect, useRef, useState, type KeyboardEvent, type MouseEvent, type PointerEvent } from 'react';
import type { TreeActionTarget } from './model/treeLookups';
import { useTreeRowServices, type DragPayload } from './treeContext';
import { ChevronIcon, GripIcon, MoreIcon } from './treeIcons';

const INDENT_BASE = 8;
const INDENT_STEP = 14;

export function rowIndent(depth: number): number {
  return INDENT_BASE + INDENT_STEP * depth;
}

/** One thin line per level of depth. */
export function TreeGuides({ depth }: { depth: number }) {
  const guides = [];
  for (let level = 0; level < depth; level += 1) {
    guides.push(<span key={level} className="vq-tree-guide" style={{ left: rowIndent(level) + 6 }} />);
  }
  return <>{guides}</>;
}

export function DragHandle({ payload, title, className }: { payload: DragPayload; title: string; className?: string }) {
  const { startDragWatch } = useTreeRowServices();
  return (
    <span
      className={className ? `vq-tree-drag-handle ${className}` : 'vq-tree-drag-handle'}
      title={title}
      aria-hidden="true"
      onPointerDown={(event: PointerEvent) => startDragWatch(event, payload)}
    >
      <GripIcon size={12} />
    </span>
  );
}

export function Chevron({ expanded, onToggle }: { expanded: boolean; onToggle(): void }) {
  return (
    <button
      type="button"
      className="vq-tree-chevron"
      aria-label={expanded ? 'Collapse' : 'Expand'}
      aria-expanded={expanded}
      data-open={expanded}
      onClick={(event) => {
        event.stopPropagation();
        onToggle();
      }}
    >
      <ChevronIcon size={12} />
    </button>
  );
}

export function ChevronSpace() {
  return <span className="vq-tree-chevron-space" aria-hidden="true" />;
}

export function TreeActionsButton({ target, label = 'More actions' }: { target: TreeActionTarget; label?: string }) {
  const { openMenu } = useTreeRowServices();
  return (
    <button
      type="button"
      className="vq-tree-more-btn"
      aria-label={label}
      title={label}
      onClick={(event: MouseEvent) => {
        event.stopPropagation();
        openMenu(event, target);
      }}
    >
      <MoreIcon size={14} />
    </button>
  );
}

export function RowToolbar({ target }: { target: TreeActionTarget }) {
  return (
    <span className="vq-tree-row-toolbar">
      <TreeActionsButton target={target} />
    </span>
  );
}

/**
 * The inline rename field: Enter or leaving it commits a changed, non-blank
 * name; Escape drops the typed text.
 */
export function RenameInput({
  name,
  autoFocus,
  onCommit,
}: {
  name: string;
  autoFocus: boolean;
  onCommit(name: string): void;
}) {
  const { endRename } = useTreeRowServices();
  const [draft, setDraft] = useState(name);
  const input = useRef<HTMLInputElement>(null);
  const finished = useRef(false);

  useEffect(() => {
    if (!autoFocus) return;
    input.current?.focus();
    input.current?.select();
  }, [autoFocus]);

  const finish = (commit: boolean) => {
    if (finished.current) return;
    finished.current = true;
    const trimmed = draft.trim();
    if (commit && trimmed && trimmed !== name) onCommit(trimmed);
    endRename();
  };

  return (
    <input
      ref={input}
      className="vq-input vq-tree-rename"
      aria-label="New name"
      value={draft}
      onChange={(event) => setDraft(event.target.value)}
      onClick={(event) => event.stopPropagation()}
      onDoubleClick={(event) => event.stopPropagation()}
      onBlur={() => finish(true)}
      onKeyDown={(event: KeyboardEvent) => {
        event.stopPropagation();
        if (event.key === 'Enter') finish(true);
        else if (event.key === 'Escape') finish(false);
      }}
    />
  );
}
