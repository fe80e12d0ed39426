import { memo, useCallback, useRef, type ReactElement } from 'react';
import { RowForm, VirtualList } from '../../../kit';
import type { KeyValueRow } from '../../model/types';
import { VariableInput } from '../variableInput/VariableInput';
import { newKeyValueRow, patchRow, removeRow } from './rowEdits';
import { BinIcon, PlusIcon } from './tableIcons';
import './tables.css';

export interface KeyValueTableProps {
  rows: readonly KeyValueRow[];
  onChange: (rows: KeyValueRow[]) => void;
  keyPlaceholder?: string;
  valuePlaceholder?: string;
  descriptionPlaceholder?: string;
  showDescription?: boolean;
  /** Prefix of the rows' undo-history keys; without it the inputs keep no history across remounts. */
  inputHistoryKeyPrefix?: string;
}

// A row's height and the space between rows, as tables.css draws them.
const ROW_HEIGHT = 30;
const ROW_GAP = 4;

/** The parameter or header rows of a request; every edit hands back a new list. */
export function KeyValueTable({
  rows,
  onChange,
  keyPlaceholder = 'Key',
  valuePlaceholder = 'Value',
  descriptionPlaceholder = 'Description',
  showDescription = false,
  inputHistoryKeyPrefix,
}: KeyValueTableProps) {
  // Row callbacks stay the same between renders, so an edit repaints only its own row.
  const latest = useRef({ rows, onChange });
  latest.current = { rows, onChange };
  const edit = useCallback((id: string, change: Partial<KeyValueRow>) => {
    latest.current.onChange(patchRow(latest.current.rows, id, change));
  }, []);
  const remove = useCallback((id: string) => latest.current.onChange(removeRow(latest.current.rows, id)), []);
  const itemKey = useRowKeys(rows);
  const descriptionShown = showDescription ? descriptionPlaceholder : null;
  const rowLine = useRowElements(
    (row) => (
      <KeyValueRowLine
        row={row}
        onEdit={edit}
        onRemove={remove}
        keyPlaceholder={keyPlaceholder}
        valuePlaceholder={valuePlaceholder}
        descriptionPlaceholder={descriptionShown}
        historyPrefix={inputHistoryKeyPrefix}
      />
    ),
    [keyPlaceholder, valuePlaceholder, descriptionShown, inputHistoryKeyPrefix],
  );

  return (
    <div className={`vq-kv-table${showDescription ? ' vq-kv-table--described' : ''}`}>
      <div className="vq-kv-head" aria-hidden="true">
        <span />
        <span>Key</span>
        <span>Value</span>
        {showDescription && <span>Description</span>}
        <span />
      </div>
      {rows.length === 0 && <p className="vq-kv-empty">No entries yet. Add one below.</p>}
      {rows.length > 0 && (
        <VirtualList
          count={rows.length}
          itemSize={ROW_HEIGHT}
          gap={ROW_GAP}
          getItemKey={itemKey}
          renderItem={(index) => {
            const row = rows[index];
            return row === undefined ? null : rowLine(row);
          }}
        />
      )}
      <button type="button" className="vq-kv-add" onClick={() => onChange([...rows, newKeyValueRow()])}>
        <PlusIcon />
        Add Row
      </button>
    </div>
  );
}

/**
 * The list's item key by index, the same function for as long as the rows
 * keep their ids in order: a long list otherwise re-measures every item
 * each time a keystroke hands it a new row list.
 */
function useRowKeys(rows: readonly KeyValueRow[]): (index: number) => string | number {
  const keys = useRef<{ ids: string[]; get: (index: number) => string | number } | null>(null);
  const current = keys.current;
  if (current === null || current.ids.length !== rows.length || rows.some((row, index) => row.id !== current.ids[index])) {
    const ids = rows.map((row) => row.id);
    keys.current = { ids, get: (index) => ids[index] ?? index };
  }
  return keys.current!.get;
}

/**
 * Each row's element, kept while the row object and the table's `settings`
 * stay the same: an edit hands back a list in which only the edited row is
 * new, and the list then skips every other row without comparing its props.
 */
function useRowElements(draw: (row: KeyValueRow) => ReactElement, settings: readonly unknown[]): (row: KeyValueRow) => ReactElement {
  const cache = useRef<{ settings: readonly unknown[]; elements: WeakMap<KeyValueRow, ReactElement> } | null>(null);
  if (cache.current === null || settings.some((setting, index) => setting !== cache.current!.settings[index])) {
    cache.current = { settings, elements: new WeakMap() };
  }
  const { elements } = cache.current;
  return (row) => {
    let element = elements.get(row);
    if (element === undefined) {
      element = draw(row);
      elements.set(row, element);
    }
    return element;
  };
}

interface RowLineProps {
  row: KeyValueRow;
  onEdit: (id: string, change: Partial<KeyValueRow>) => void;
  onRemove: (id: string) => void;
  keyPlaceholder: string;
  valuePlaceholder: string;
  descriptionPlaceholder: string | null;
  historyPrefix: string | undefined;
}

const KeyValueRowLine = memo(function KeyValueRowLine({
  row,
  onEdit,
  onRemove,
  keyPlaceholder,
  valuePlaceholder,
  descriptionPlaceholder,
  historyPrefix,
}: RowLineProps) {
  const historyKey = (column: string) => (historyPrefix === undefined ? undefined : `${historyPrefix}:${column}:${row.id}`);
  const keyKey = historyKey('key');
  const valueKey = historyKey('value');
  const descriptionKey = historyKey('description');
  // Stable per row, so a keystroke renders only the field it changed.
  const { id } = row;
  const setKey = useCallback((key: string) => onEdit(id, { key }), [onEdit, id]);
  const setValue = useCallback((value: string) => onEdit(id, { value }), [onEdit, id]);
  const setComment = useCallback((comment: string) => onEdit(id, { comment }), [onEdit, id]);
  return (
    <RowForm className="vq-kv-row" data-enabled={row.enabled}>
      <input
        type="checkbox"
        className="vq-kv-toggle"
        checked={row.enabled}
        aria-label={row.enabled ? 'Disable row' : 'Enable row'}
        onChange={(event) => onEdit(row.id, { enabled: event.currentTarget.checked })}
      />
      <VariableInput
        key={`k${keyKey}`}
        value={row.key}
        placeholder={keyPlaceholder}
        aria-label={keyPlaceholder}
        inputClassName="vq-kv-input"
        historyKey={keyKey}
        onChange={setKey}
      />
      <VariableInput
        key={`v${valueKey}`}
        value={row.value}
        placeholder={valuePlaceholder}
        aria-label={valuePlaceholder}
        inputClassName="vq-kv-input"
        historyKey={valueKey}
        onChange={setValue}
      />
      {descriptionPlaceholder !== null && (
        <VariableInput
          key={`d${descriptionKey}`}
          value={row.comment ?? ''}
          placeholder={descriptionPlaceholder}
          aria-label={descriptionPlaceholder}
          inputClassName="vq-kv-input"
          historyKey={descriptionKey}
          onChange={setComment}
        />
      )}
      <button type="button" className="vq-kv-delete" aria-label="Delete" onClick={() => onRemove(row.id)}>
        <BinIcon />
      </button>
    </RowForm>
  );
});
