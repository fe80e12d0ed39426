import { memo, useCallback, useEffect, useLayoutEffect, useMemo, useRef, useState, type KeyboardEvent } from 'react';
import { isEnterKey, isPrimaryModifier, isRedoShortcut, isUndoShortcut } from '../../../kit';
import {
  useAllEnvironmentVariables,
  useEnvironmentVariables,
  useEnvironmentVariableService,
} from '../../environments/EnvironmentVariablesContext';
import { characterIndexAtPointer } from './caretFromPointer';
import type { DeferredEnvSave } from './deferredEnvSave';
import {
  collapseExtraBraces,
  completeBraces,
  highlightRuns,
  insertVariableReference,
  offersNewVariable,
  openReferenceBefore,
  referenceTitle,
  suggestVariables,
  variableAtCaret,
  type EnvVariable,
} from './references';
import { followInputScroll } from './layerScroll';
import { useInputUndoHistory } from './useInputUndoHistory';
import { VariableDropdown, type HoveredReference } from './VariableDropdown';
import { useNamedVariables, type VariableListStore } from './variableListStore';
import './variableInput.css';

export interface VariableInputProps {
  value: string;
  onChange: (value: string) => void;
  onEnter?: () => void;
  /** Called when the focus leaves for somewhere outside the input's dropdown. */
  onBlur?: () => void;
  placeholder?: string;
  className?: string;
  inputClassName?: string;
  readOnly?: boolean;
  /** "password" masks the text and turns colouring and the popover off. */
  type?: 'text' | 'password';
  id?: string;
  'aria-label'?: string;
  /** Key of the undo history in the page's history store. */
  historyKey?: string;
  /** The variables references are coloured against, instead of the project's. */
  environmentOverrides?: VariableListStore;
  deferBackendSync?: boolean;
  onDeferredEnvSave?: (save: DeferredEnvSave) => void;
}

const HOVER_DELAY_MS = 200;
const CLOSE_DELAY_MS = 320;

const sameReference = (a: HoveredReference | null, b: HoveredReference | null) =>
  a === b || (a !== null && b !== null && a.name === b.name && a.start === b.start && a.end === b.end);

/**
 * A native single-line input that colours `{{name}}` references by the
 * state of their variable, suggests variables while one is typed, shows a
 * popover to view, set or add the variable under the pointer, closes "{{"
 * with "}}", and keeps its own undo history.
 */
export const VariableInput = memo(function VariableInput({
  value,
  onChange,
  onEnter,
  onBlur,
  placeholder = '',
  className = '',
  inputClassName = '',
  readOnly = false,
  type = 'text',
  id,
  'aria-label': ariaLabel,
  historyKey,
  environmentOverrides,
  deferBackendSync = false,
  onDeferredEnvSave,
}: VariableInputProps) {
  const enabled = useEnvironmentVariables();
  const allVariables = useAllEnvironmentVariables();
  const service = useEnvironmentVariableService();
  const plain = type === 'password';

  const inputRef = useRef<HTMLInputElement>(null);
  const layerTextRef = useRef<HTMLSpanElement>(null);
  const dropdownRef = useRef<HTMLDivElement>(null);
  const history = useInputUndoHistory(historyKey, value);

  const [caret, setCaretState] = useState(value.length);
  // The select event repeats the caret each keystroke has just set; a state
  // set to its own value still costs a render pass and an empty commit.
  const caretRef = useRef(caret);
  const setCaret = useCallback((at: number) => {
    if (caretRef.current === at) return;
    caretRef.current = at;
    setCaretState(at);
  }, []);
  const [open, setOpen] = useState(false);
  const [highlight, setHighlight] = useState(0);
  const [hovered, setHovered] = useState<HoveredReference | null>(null);
  const [popoverFocusable, setPopoverFocusable] = useState(false);
  // Only the variables this input names (and the one its popover shows):
  // every state below looks variables up by those names alone.
  const stateList = useNamedVariables(environmentOverrides, value, hovered?.name ?? null) ?? allVariables;

  const pendingCaret = useRef<number | null>(null);
  const hoverTimer = useRef<number | undefined>(undefined);
  const closeTimer = useRef<number | undefined>(undefined);
  const pointerReference = useRef<HoveredReference | null>(null);
  const suppressed = useRef(false);

  const onChangeRef = useRef(onChange);
  onChangeRef.current = onChange;

  const openReference = !readOnly && open ? openReferenceBefore(value.slice(0, caret)) : null;
  const rows = useMemo(() => (openReference ? suggestVariables(openReference.query, enabled) : []), [openReference?.query, enabled]);
  const offerNew = openReference !== null && offersNewVariable(openReference.query, enabled, service?.workspaceActive ?? false);
  const listShows = openReference !== null && (rows.length > 0 || offerNew);
  const popoverShows = !listShows && hovered !== null;

  // Keep the coloured copy under the typed text while the input scrolls.
  const followScroll = useCallback(() => {
    const input = inputRef.current;
    const layer = layerTextRef.current;
    if (input && layer) followInputScroll(input, layer);
  }, []);

  // The scroll can move only with the text, the caret or the focus (whose
  // loss scrolls the input back): the inputs of a long list drawn together
  // are left alone.
  const synced = useRef({ value, focused: false });
  useLayoutEffect(() => {
    const input = inputRef.current;
    if (!input) return;
    const focused = document.activeElement === input;
    let moved = value !== synced.current.value || focused || synced.current.focused;
    synced.current = { value, focused };
    if (pendingCaret.current !== null) {
      input.setSelectionRange(pendingCaret.current, pendingCaret.current);
      pendingCaret.current = null;
      moved = true;
    }
    if (moved) followScroll();
  });

  useEffect(() => {
    if (highlight >= rows.length && rows.length > 0) setHighlight(rows.length - 1);
  }, [rows.length, highlight]);

  useEffect(
    () => () => {
      window.clearTimeout(hoverTimer.current);
      window.clearTimeout(closeTimer.current);
    },
    [],
  );

  const cancelClose = () => window.clearTimeout(closeTimer.current);
  const cancelHover = () => window.clearTimeout(hoverTimer.current);

  const closeAll = useCallback(() => {
    window.clearTimeout(hoverTimer.current);
    setOpen(false);
    setHovered(null);
    setPopoverFocusable(false);
  }, []);

  const scheduleClose = (forgetHovered: boolean) => {
    cancelClose();
    closeTimer.current = window.setTimeout(() => {
      setHovered(null);
      setPopoverFocusable(false);
      if (forgetHovered) pointerReference.current = null;
      if (document.activeElement !== inputRef.current) setOpen(false);
    }, CLOSE_DELAY_MS);
  };

  const isInside = (node: EventTarget | null) =>
    node instanceof Node && (inputRef.current?.contains(node) || dropdownRef.current?.contains(node)) === true;

  /**
   * Focus the input with the caret placed, after the dropdown closed. The
   * caret is placed only while the field still holds `text`: keys typed
   * before the frame came have moved it already, and putting it back would
   * insert the next key before them.
   */
  const refocus = useCallback((at: number, text?: string) => {
    suppressed.current = true;
    requestAnimationFrame(() => {
      const input = inputRef.current;
      if (input) {
        input.focus();
        if (text === undefined || input.value === text) {
          input.setSelectionRange(at, at);
          setCaret(at);
        }
      }
      window.setTimeout(() => {
        suppressed.current = false;
      }, 0);
    });
  }, [setCaret]);

  const insert = useCallback(
    (name: string) => {
      const input = inputRef.current;
      const start = input?.selectionStart ?? caret;
      const end = input?.selectionEnd ?? start;
      const edit = insertVariableReference(value, name, start, end);
      if (!edit) return;
      history.record(edit.text, edit.caret, false);
      onChangeRef.current(edit.text);
      closeAll();
      refocus(edit.caret, edit.text);
    },
    [caret, value, history, closeAll, refocus],
  );

  const openPopoverLater = (reference: HoveredReference) => {
    cancelHover();
    pointerReference.current = reference;
    hoverTimer.current = window.setTimeout(() => {
      if (sameReference(pointerReference.current, reference)) {
        setHovered(reference);
        setPopoverFocusable(false);
      }
    }, HOVER_DELAY_MS);
  };

  const handleTextChange = (text: string, at: number) => {
    const completed = completeBraces(text, at, value);
    if (completed) {
      history.record(completed.text, completed.caret, false);
      pendingCaret.current = completed.caret;
      setCaret(completed.caret);
      setOpen(true);
      setHighlight(0);
      onChangeRef.current(completed.text);
      return;
    }
    const collapsed = collapseExtraBraces(text);
    if (collapsed !== text) {
      const placed = Math.min(at, collapsed.length);
      history.record(collapsed, placed, false);
      pendingCaret.current = placed;
      setCaret(placed);
      onChangeRef.current(collapsed);
      return;
    }
    history.recordTyped(text, at);
    setCaret(at);
    if (openReferenceBefore(text.slice(0, at))) {
      setOpen(true);
      setHighlight(0);
    }
    if (!variableAtCaret(text, at, stateList)) {
      cancelHover();
      setHovered(null);
    }
    onChangeRef.current(text);
  };

  const stepHistory = (direction: -1 | 1) => {
    const entry = history.step(direction);
    if (!entry) return;
    onChangeRef.current(entry.value);
    closeAll();
    refocus(Math.min(entry.cursor, entry.value.length), entry.value);
  };

  const newValueRef = useRef<HTMLInputElement>(null);

  const handleKeyDown = (event: KeyboardEvent<HTMLInputElement>) => {
    // A key that moves the caret scrolls the input before the next paint;
    // its select event comes only after that paint.
    followScroll();
    const native = event.nativeEvent;
    if (listShows) {
      const count = rows.length;
      if (event.key === 'ArrowDown' || event.key === 'ArrowUp') {
        event.preventDefault();
        if (count > 0) setHighlight((current) => (event.key === 'ArrowDown' ? (current + 1) % count : (current - 1 + count) % count));
        return;
      }
      if ((isEnterKey(native) && !isPrimaryModifier(native)) || event.key === 'Tab') {
        event.preventDefault();
        if (count > 0) insert((rows[highlight] ?? rows[0])!.name);
        else newValueRef.current?.focus();
        return;
      }
      if (event.key === 'Escape') {
        event.preventDefault();
        setOpen(false);
        return;
      }
    }
    if (isUndoShortcut(native)) {
      event.preventDefault();
      stepHistory(-1);
      return;
    }
    if (isRedoShortcut(native)) {
      event.preventDefault();
      stepHistory(1);
      return;
    }
    if (isEnterKey(native)) onEnter?.();
  };

  const handleMouseMove = (clientX: number) => {
    const input = inputRef.current;
    if (!input || readOnly || plain || suppressed.current) return;
    if (document.activeElement === input && openReferenceBefore(value.slice(0, input.selectionStart ?? 0))) return;
    const index = characterIndexAtPointer(input, clientX);
    const found = variableAtCaret(value, index, stateList);
    if (!found || index >= found.end) {
      cancelHover();
      pointerReference.current = null;
      const popoverFocused = dropdownRef.current?.contains(document.activeElement) ?? false;
      if (hovered && !popoverFocused) setHovered(null);
      return;
    }
    const reference = { name: found.name, start: found.start, end: found.end };
    if (sameReference(pointerReference.current, reference)) return;
    openPopoverLater(reference);
  };

  const handleClick = (detail: number) => {
    const input = inputRef.current;
    if (!input || readOnly) return;
    if (detail >= 2) {
      cancelHover();
      pointerReference.current = null;
      closeAll();
      return;
    }
    const at = input.selectionStart ?? 0;
    setCaret(at);
    if (openReferenceBefore(value.slice(0, at))) {
      setOpen(true);
      return;
    }
    if (plain) return;
    const found = variableAtCaret(value, at, stateList);
    if (found) openPopoverLater({ name: found.name, start: found.start, end: found.end });
  };

  const runs = useMemo(() => (plain ? [] : highlightRuns(value, stateList)), [plain, value, stateList]);

  return (
    <div className={`vq-env-input ${className}`.trim()}>
      {!plain && (
        <div className={`vq-env-highlight-layer ${inputClassName}`.trim()} aria-hidden="true">
          <span ref={layerTextRef} className="vq-env-highlight-text">
            {value === ''
              ? placeholder !== '' && <span className="vq-env-ref-placeholder">{placeholder}</span>
              : runs.map((run, index) =>
                  run.kind === 'plain' ? (
                    <span key={index} className="vq-env-ref-plain">
                      {run.text}
                    </span>
                  ) : (
                    <span
                      key={index}
                      className={`vq-env-ref-${run.status}`}
                      data-env-name={run.name}
                      data-env-start={run.start}
                      data-env-end={run.end}
                      title={referenceTitle(run.name, run.status)}
                    >
                      {run.text}
                    </span>
                  ),
                )}
          </span>
        </div>
      )}
      <input
        ref={inputRef}
        id={id}
        type={type}
        aria-label={ariaLabel}
        className={`${plain ? '' : 'vq-env-input-mirror '}${inputClassName}`.trim()}
        value={value}
        placeholder={plain ? placeholder : undefined}
        readOnly={readOnly}
        spellCheck={false}
        autoComplete="off"
        onChange={(event) => handleTextChange(event.currentTarget.value, event.currentTarget.selectionStart ?? event.currentTarget.value.length)}
        onKeyDown={handleKeyDown}
        onScroll={followScroll}
        onSelect={(event) => {
          setCaret(event.currentTarget.selectionStart ?? 0);
          followScroll();
        }}
        onMouseMove={(event) => handleMouseMove(event.clientX)}
        onMouseLeave={(event) => {
          cancelHover();
          if (!isInside(event.relatedTarget)) scheduleClose(false);
        }}
        onClick={(event) => handleClick(event.detail)}
        onFocus={() => {
          cancelClose();
          if (!suppressed.current) setOpen(true);
        }}
        onBlur={(event) => {
          if (isInside(event.relatedTarget)) return;
          scheduleClose(false);
          setOpen(false);
          onBlur?.();
        }}
      />
      <VariableDropdown
        ref={dropdownRef}
        anchor={inputRef}
        mode={listShows ? 'list' : popoverShows ? 'popover' : null}
        rows={rows}
        highlight={highlight}
        onHighlight={setHighlight}
        onPick={insert}
        newName={offerNew && openReference ? openReference.query.trim() : null}
        newValueRef={newValueRef}
        hovered={hovered}
        stateList={stateList}
        popoverFocusable={popoverFocusable}
        onPopoverFocusable={() => setPopoverFocusable(true)}
        service={service}
        deferBackendSync={deferBackendSync}
        onDeferredEnvSave={onDeferredEnvSave}
        onPointerEnter={cancelClose}
        onPointerLeave={(related) => {
          if (!isInside(related)) scheduleClose(true);
        }}
        onFocusLeave={(related) => {
          if (!isInside(related)) scheduleClose(false);
        }}
        onDismiss={() => {
          closeAll();
          refocus(inputRef.current?.selectionStart ?? caret);
        }}
        onInsert={insert}
      />
    </div>
  );
});
