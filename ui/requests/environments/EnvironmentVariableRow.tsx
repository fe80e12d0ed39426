import { Tooltip } from '@mantine/core';
import { memo, useCallback, useEffect, type KeyboardEvent } from 'react';
import { BinIcon } from '../editors/tables/tableIcons';
import type { DeferredEnvSave } from '../editors/variableInput/deferredEnvSave';
import { VariableInput } from '../editors/variableInput/VariableInput';
import type { VariableListStore } from '../editors/variableInput/variableListStore';
import { RowForm } from '../../kit';
import { isDirtyRow, type EnvironmentRow } from './environmentRows';

export interface EnvironmentVariableRowProps {
  row: EnvironmentRow;
  active: boolean;
  variables: VariableListStore;
  onToggleActive: (id: number, active: boolean) => void;
  onEdit: (id: number, change: Partial<EnvironmentRow>) => void;
  onDeferredSave: (change: DeferredEnvSave) => void;
  onDelete: (row: EnvironmentRow) => void;
  onDotEnter: (id: number, element: HTMLElement) => void;
  onDotLeave: (id: number) => void;
  /** The row's dot leaves the page (scrolled out of the drawn rows, or deleted). */
  onDotGone: (id: number) => void;
  onNameKeyDown: (id: number, event: KeyboardEvent<HTMLInputElement>) => void;
  registerNameInput: (id: number, element: HTMLInputElement | null) => void;
}

/** The mark of an edited row; it takes no props, so typing never renders its tooltip again. */
const UnsavedMark = memo(function UnsavedMark() {
  return (
    <Tooltip label="Unsaved" withinPortal>
      <span className="vq-envs__unsaved" />
    </Tooltip>
  );
});

/**
 * One variable of the environment manager. Every callback is the same
 * between renders, so a keystroke renders only the row it edits.
 */
export const EnvironmentVariableRow = memo(function EnvironmentVariableRow({
  row,
  active,
  variables,
  onToggleActive,
  onEdit,
  onDeferredSave,
  onDelete,
  onDotEnter,
  onDotLeave,
  onDotGone,
  onNameKeyDown,
  registerNameInput,
}: EnvironmentVariableRowProps) {
  const { id } = row;
  useEffect(() => () => onDotGone(id), [id, onDotGone]);
  const rowDirty = isDirtyRow(row);
  const nameRef = useCallback((element: HTMLInputElement | null) => registerNameInput(id, element), [id, registerNameInput]);
  const editValue = useCallback((value: string) => onEdit(id, { value }), [id, onEdit]);
  return (
    <RowForm className="env-var-row" data-active={active} data-dirty={rowDirty}>
      <button
        type="button"
        className="vq-envs__dot"
        data-on={active}
        aria-label={active ? 'Disable variable' : 'Enable variable'}
        onClick={() => onToggleActive(id, !active)}
        onMouseEnter={(event) => onDotEnter(id, event.currentTarget)}
        onMouseLeave={() => onDotLeave(id)}
      />
      <input
        ref={nameRef}
        className="vq-kv-input"
        placeholder="VARIABLE_NAME"
        aria-label="Variable name"
        value={row.name}
        onChange={(event) => onEdit(id, { name: event.currentTarget.value })}
        onKeyDown={(event) => onNameKeyDown(id, event)}
      />
      <VariableInput
        value={row.value}
        placeholder="(empty)"
        aria-label={`Value of ${row.name}`}
        inputClassName={`vq-kv-input${row.value.trim() === '' ? ' vq-envs__blank' : ''}`}
        environmentOverrides={variables}
        deferBackendSync
        onDeferredEnvSave={onDeferredSave}
        onChange={editValue}
      />
      <div className="vq-envs__row-tools">
        {rowDirty && <UnsavedMark />}
        <button type="button" className="vq-kv-delete" aria-label="Delete variable" onClick={() => onDelete(row)}>
          <BinIcon />
        </button>
      </div>
    </RowForm>
  );
});
