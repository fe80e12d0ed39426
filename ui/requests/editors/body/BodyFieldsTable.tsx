import { memo, useCallback, useRef } from 'react';
import { rememberFilePath, fileNameOfPath, type SavedRequestId } from '../../filePaths/filePathMemory';
import { newBodyField } from '../../model/records';
import type { BodyField } from '../../model/types';
import { patchRow, removeRow } from '../tables/rowEdits';
import { BinIcon, PlusIcon } from '../tables/tableIcons';
import { VariableInput } from '../variableInput/VariableInput';
import { pickUploadFile } from './pickUploadFile';
import '../tables/tables.css';

export interface BodyFieldsTableProps {
  rows: readonly BodyField[];
  onChange: (rows: BodyField[]) => void;
  /** Multipart bodies: each field may be text or a file. */
  showTypeColumn: boolean;
  requestId?: SavedRequestId;
}

/** The fields of a form or multipart body. */
export function BodyFieldsTable({ rows, onChange, showTypeColumn, requestId }: BodyFieldsTableProps) {
  const latest = useRef({ rows, onChange, requestId });
  latest.current = { rows, onChange, requestId };
  const edit = useCallback((id: string, change: Partial<BodyField>) => latest.current.onChange(patchRow(latest.current.rows, id, change)), []);
  const setType = useCallback((id: string, fieldType: BodyField['fieldType']) => {
    const { rows: current, onChange: change } = latest.current;
    change(current.map((row) => (row.id !== id ? row : fieldType === 'text' ? withoutPath({ ...row, fieldType }) : { ...row, fieldType })));
  }, []);
  const remove = useCallback((id: string) => latest.current.onChange(removeRow(latest.current.rows, id)), []);
  const browse = useCallback(async (id: string) => {
    const picked = await pickUploadFile();
    if (!picked) return;
    const { rows: current, onChange: change, requestId: savedId } = latest.current;
    const field = current.find((row) => row.id === id);
    if (!field) return;
    rememberFilePath(savedId, current, field, picked.path);
    change(patchRow(current, id, { filePath: picked.path, value: picked.name }));
  }, []);

  return (
    <div className={`vq-kv-table vq-kv-table--fields${showTypeColumn ? ' vq-kv-table--typed' : ''}`}>
      <div className="vq-kv-head" aria-hidden="true">
        <span />
        <span>Key</span>
        {showTypeColumn && <span>Type</span>}
        <span>Value</span>
        <span>Description</span>
        <span />
      </div>
      {rows.length === 0 && <p className="vq-kv-empty">No body fields. Add one below.</p>}
      {rows.map((row) => (
        <BodyFieldLine key={row.id} row={row} showType={showTypeColumn} onEdit={edit} onType={setType} onRemove={remove} onBrowse={browse} />
      ))}
      <button type="button" className="vq-kv-add" onClick={() => onChange([...rows, newBodyField()])}>
        <PlusIcon />
        Add Row
      </button>
    </div>
  );
}

function withoutPath(field: BodyField): BodyField {
  const { filePath: _dropped, ...rest } = field;
  return rest;
}

interface FieldLineProps {
  row: BodyField;
  showType: boolean;
  onEdit: (id: string, change: Partial<BodyField>) => void;
  onType: (id: string, fieldType: BodyField['fieldType']) => void;
  onRemove: (id: string) => void;
  onBrowse: (id: string) => void;
}

const BodyFieldLine = memo(function BodyFieldLine({ row, showType, onEdit, onType, onRemove, onBrowse }: FieldLineProps) {
  const shownFileName = row.value.trim() !== '' ? row.value.trim() : fileNameOfPath(row.filePath ?? '');
  return (
    <div className="vq-kv-row" data-enabled={row.enabled}>
      <input
        type="checkbox"
        className="vq-kv-toggle"
        checked={row.enabled}
        aria-label={row.enabled ? 'Disable row' : 'Enable row'}
        onChange={(event) => onEdit(row.id, { enabled: event.currentTarget.checked })}
      />
      <VariableInput value={row.key} placeholder="key" aria-label="key" inputClassName="vq-kv-input" onChange={(key) => onEdit(row.id, { key })} />
      {showType && (
        <div className="vq-kv-type" role="group" aria-label="Field type">
          <button type="button" aria-pressed={row.fieldType === 'text'} onClick={() => onType(row.id, 'text')}>
            Text
          </button>
          <button type="button" aria-pressed={row.fieldType === 'file'} onClick={() => onType(row.id, 'file')}>
            File
          </button>
        </div>
      )}
      {row.fieldType === 'file' ? (
        <div className="vq-kv-file">
          <input className="vq-kv-input" readOnly placeholder="file name" aria-label="file name" value={shownFileName} />
          <button type="button" className="vq-kv-browse" onClick={() => onBrowse(row.id)}>
            Browse
          </button>
        </div>
      ) : (
        <VariableInput value={row.value} placeholder="value" aria-label="value" inputClassName="vq-kv-input" onChange={(value) => onEdit(row.id, { value })} />
      )}
      <VariableInput
        value={row.comment ?? ''}
        placeholder="Description"
        aria-label="Description"
        inputClassName="vq-kv-input"
        onChange={(comment) => onEdit(row.id, { comment })}
      />
      <button type="button" className="vq-kv-delete" aria-label="Delete" onClick={() => onRemove(row.id)}>
        <BinIcon />
      </button>
    </div>
  );
});
