import { forwardRef, useCallback, useEffect, useLayoutEffect, useRef, useState, type RefObject } from 'react';
import { createPortal } from 'react-dom';
import { showErrorToast, showSuccessToast } from '../../../kit';
import type { EnvironmentVariableService } from '../../environments/EnvironmentVariablesContext';
import type { DeferredEnvSave } from './deferredEnvSave';
import type { EnvVariable } from './references';
import { placeDropdown, useDropdownPresence, type DropdownPlacement } from './useDropdownPresence';

export interface HoveredReference {
  name: string;
  start: number;
  end: number;
}

export interface VariableDropdownProps {
  anchor: RefObject<HTMLInputElement | null>;
  mode: 'list' | 'popover' | null;
  rows: readonly EnvVariable[];
  highlight: number;
  onHighlight(index: number): void;
  onPick(name: string): void;
  /** The name the new-variable row offers, or null when it is not offered. */
  newName: string | null;
  newValueRef: RefObject<HTMLInputElement | null>;
  hovered: HoveredReference | null;
  stateList: readonly EnvVariable[];
  /** The popover's value input may take the focus (the pointer entered it, or it was clicked). */
  popoverFocusable: boolean;
  onPopoverFocusable(): void;
  service: EnvironmentVariableService | null;
  deferBackendSync: boolean;
  onDeferredEnvSave?: (save: DeferredEnvSave) => void;
  onPointerEnter(): void;
  onPointerLeave(related: EventTarget | null): void;
  onFocusLeave(related: EventTarget | null): void;
  /** Closes everything and gives the focus back to the input. */
  onDismiss(): void;
  onInsert(name: string): void;
}

/** The one dropdown of a variable input: the suggestion list or the variable popover, above the page. */
export const VariableDropdown = forwardRef<HTMLDivElement, VariableDropdownProps>(function VariableDropdown(props, ref) {
  const { anchor, mode } = props;
  const phase = useDropdownPresence(mode !== null);
  const [placement, setPlacement] = useState<DropdownPlacement | null>(null);
  // The content stays during the fade-out.
  const [shown, setShown] = useState(mode);
  if (mode !== null && mode !== shown) setShown(mode);

  const place = useCallback(() => {
    const input = anchor.current;
    if (input) setPlacement(placeDropdown(input.getBoundingClientRect(), window.innerWidth, window.innerHeight));
  }, [anchor]);

  useLayoutEffect(() => {
    if (mode === null) return;
    place();
    window.addEventListener('scroll', place, true);
    window.addEventListener('resize', place);
    return () => {
      window.removeEventListener('scroll', place, true);
      window.removeEventListener('resize', place);
    };
  }, [mode, place]);

  if (phase === 'gone' || placement === null || shown === null) return null;
  return createPortal(
    <div
      ref={ref}
      className={`vq-env-dropdown ${phase === 'open' ? 'vq-env-dropdown--open' : 'vq-env-dropdown--out'}`}
      style={{ position: 'fixed', ...placement }}
      onMouseEnter={() => {
        props.onPointerEnter();
        if (shown === 'popover') props.onPopoverFocusable();
      }}
      onMouseLeave={(event) => props.onPointerLeave(event.relatedTarget)}
      onMouseDown={() => {
        if (shown === 'popover') props.onPopoverFocusable();
      }}
      onContextMenu={(event) => {
        event.preventDefault();
        event.stopPropagation();
      }}
    >
      {shown === 'list' ? <SuggestionList {...props} /> : <VariablePopover {...props} />}
    </div>,
    document.body,
  );
});

function SuggestionList({ rows, highlight, onHighlight, onPick, newName, newValueRef, service, deferBackendSync, onDeferredEnvSave, onInsert, onDismiss, onFocusLeave }: VariableDropdownProps) {
  const listRef = useRef<HTMLDivElement>(null);
  const [newValue, setNewValue] = useState('');
  const [creating, setCreating] = useState(false);

  useEffect(() => {
    listRef.current?.querySelector('[aria-selected="true"]')?.scrollIntoView({ block: 'nearest' });
  }, [highlight]);

  const save = async () => {
    if (newName === null) return;
    if (deferBackendSync) {
      onDeferredEnvSave?.({ kind: 'create', name: newName, value: newValue });
      onInsert(newName);
      setNewValue('');
      return;
    }
    if (!service) return;
    setCreating(true);
    try {
      await service.createVariable(newName, newValue);
      showSuccessToast(`Variable "${newName}" added`);
      setNewValue('');
      onInsert(newName);
    } catch (error) {
      showErrorToast(service.errorText(error));
    } finally {
      setCreating(false);
    }
  };

  return (
    <div ref={listRef}>
      {rows.length > 0 && (
        <div role="listbox" aria-label="Variables" className="vq-env-options">
          {rows.map((row, index) => (
            <div
              key={`${row.id}`}
              role="option"
              aria-selected={index === highlight}
              className="vq-env-option"
              onMouseDown={(event) => {
                event.preventDefault();
                onPick(row.name);
              }}
              onMouseMove={() => {
                if (index !== highlight) onHighlight(index);
              }}
            >
              <span className="vq-env-option__name">{row.name}</span>
              <span className="vq-env-option__value">{row.value}</span>
            </div>
          ))}
        </div>
      )}
      {newName !== null && (
        <div className="vq-env-new">
          <div className="vq-env-new__title">Add new variable</div>
          <code className="vq-env-new__name">{newName}</code>
          <div className="vq-env-new__row">
            <input
              ref={newValueRef}
              className="vq-env-popover__input"
              placeholder="(empty)"
              aria-label="New variable value"
              value={newValue}
              onChange={(event) => setNewValue(event.currentTarget.value)}
              onBlur={(event) => onFocusLeave(event.relatedTarget)}
              onKeyDown={(event) => {
                event.stopPropagation();
                if (event.key === 'Escape') {
                  event.preventDefault();
                  setNewValue('');
                  onDismiss();
                } else if (event.key === 'Enter') {
                  event.preventDefault();
                  void save();
                }
              }}
            />
            <button type="button" className="vq-env-save-btn" disabled={creating} onMouseDown={(event) => event.preventDefault()} onClick={() => void save()}>
              Save
            </button>
          </div>
        </div>
      )}
    </div>
  );
}

function VariablePopover({ hovered, stateList, popoverFocusable, service, deferBackendSync, onDeferredEnvSave, onDismiss, onFocusLeave }: VariableDropdownProps) {
  const variable = hovered ? stateList.find((candidate) => candidate.name === hovered.name) : undefined;
  const [draft, setDraft] = useState(variable?.value ?? '');
  const [busy, setBusy] = useState(false);
  const inputRef = useRef<HTMLInputElement>(null);

  // Refilled when another variable is shown or this one's value changes on the server.
  useEffect(() => {
    setDraft(variable?.value ?? '');
  }, [hovered?.name, variable?.value]);

  useEffect(() => {
    if (popoverFocusable) inputRef.current?.focus();
  }, [popoverFocusable, hovered?.name]);

  if (!hovered) return null;
  const name = hovered.name;
  const missing = variable === undefined;
  const unchanged = !missing && draft === variable.value;

  const save = async () => {
    if (unchanged) return;
    if (deferBackendSync) {
      onDeferredEnvSave?.(missing ? { kind: 'create', name, value: draft } : { kind: 'update', envId: variable.id, name, value: draft });
      onDismiss();
      return;
    }
    if (!service) return;
    setBusy(true);
    try {
      if (missing) {
        if (!service.workspaceActive) return;
        await service.createVariable(name, draft);
        showSuccessToast(`Variable "${name}" added`);
        onDismiss();
      } else {
        try {
          await service.updateVariable(variable.id, variable.name, draft);
          showSuccessToast('Variable saved');
        } catch (error) {
          showErrorToast(service.errorText(error));
        }
        onDismiss();
      }
    } catch (error) {
      showErrorToast(service.errorText(error));
    } finally {
      setBusy(false);
    }
  };

  return (
    <div className="vq-env-popover">
      <input
        ref={inputRef}
        className={`vq-env-popover__input${missing ? ' vq-env-popover__input--missing' : ''}`}
        aria-label={`Value of ${name}`}
        placeholder={missing ? 'Enter value to create variable' : 'Enter value'}
        value={draft}
        onChange={(event) => setDraft(event.currentTarget.value)}
        onBlur={(event) => onFocusLeave(event.relatedTarget)}
        onKeyDown={(event) => {
          event.stopPropagation();
          if (event.key === 'Enter') {
            event.preventDefault();
            void save();
          } else if (event.key === 'Escape') {
            event.preventDefault();
            setDraft(variable?.value ?? '');
            onDismiss();
          }
        }}
      />
      <div className="vq-env-popover__meta">
        <span className="vq-env-badge">E</span>
        <span className="vq-env-popover__scope">Environment</span>
        <code className="vq-env-popover__ref">{`{{${name}}}`}</code>
        {missing ? (
          <span className="vq-env-popover__note">(not defined)</span>
        ) : variable.value.trim() === '' ? (
          <span className="vq-env-popover__note">(empty)</span>
        ) : null}
        <button
          type="button"
          className="vq-env-save-btn"
          disabled={unchanged || (!deferBackendSync && busy)}
          onMouseDown={(event) => event.preventDefault()}
          onClick={() => void save()}
        >
          {missing ? 'Add' : 'Save'}
        </button>
      </div>
    </div>
  );
}
