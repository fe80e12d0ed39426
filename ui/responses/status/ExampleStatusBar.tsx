import { Fragment, useEffect, useRef, useState, type KeyboardEvent } from 'react';
import { HttpStatusBadge } from './HttpStatusBadge';
import { defaultStatusText, isSuccessStatus, parseStatusCode, statusKind, statusPresets } from './statusRules';
import './status.css';

export interface ExampleStatusChange {
  status: number;
  statusText: string;
  ok: boolean;
}

export interface ExampleStatusBarProps {
  status: number;
  statusText: string;
  onChange(change: ExampleStatusChange): void;
}

function codeFieldText(status: number): string {
  return Number.isFinite(status) && status > 0 ? String(status) : '';
}

/** The status text that goes with a newly committed code: a standard phrase follows the code, the member's own text stays. */
function statusTextForNewCode(code: number, previousStatus: number, previousText: string): string {
  const phrase = defaultStatusText(code);
  const followsCode = previousText.trim() === '' || previousText === defaultStatusText(previousStatus);
  return followsCode && phrase !== '' ? phrase : previousText;
}

/** Sets the status code and message of an example's stored response. */
export function ExampleStatusBar({ status, statusText, onChange }: ExampleStatusBarProps) {
  const [codeText, setCodeText] = useState(() => codeFieldText(status));
  // While the message field has focus it shows exactly what is typed, even
  // when that happens to be the standard phrase the idle field hides.
  const [messageDraft, setMessageDraft] = useState<string | null>(null);
  const escaping = useRef(false);

  useEffect(() => setCodeText(codeFieldText(status)), [status]);

  const currentCode = parseStatusCode(codeText) ?? (Number.isFinite(status) && status > 0 ? status : 0);
  const currentPhrase = defaultStatusText(currentCode);
  const idleMessage = statusText.trim() !== '' && statusText !== currentPhrase ? statusText : '';

  const commitCode = () => {
    if (escaping.current) {
      escaping.current = false;
      return;
    }
    const code = parseStatusCode(codeText);
    setCodeText(codeFieldText(code ?? status));
    // Leaving the field without a new valid code changes nothing.
    if (code === null || code === status) return;
    onChange({ status: code, statusText: statusTextForNewCode(code, status, statusText), ok: isSuccessStatus(code) });
  };

  const onCodeKeyDown = (event: KeyboardEvent<HTMLInputElement>) => {
    if (event.key === 'Enter') {
      event.currentTarget.blur();
    } else if (event.key === 'Escape') {
      event.preventDefault();
      escaping.current = true;
      setCodeText(codeFieldText(status));
      event.currentTarget.blur();
    }
  };

  const choosePreset = (code: number) => {
    setCodeText(String(code));
    onChange({ status: code, statusText: defaultStatusText(code), ok: isSuccessStatus(code) });
  };

  return (
    <div className="vq-example-status">
      <div className="vq-example-status__presets" role="group" aria-label="Common HTTP status presets">
        {statusPresets.map((group, index) => (
          <Fragment key={group.kind}>
            {index > 0 && <span className="vq-example-status__divider" aria-hidden="true" />}
            {group.codes.map((code) => {
              const phrase = defaultStatusText(code);
              return (
                <button
                  key={code}
                  type="button"
                  className="vq-example-status__preset"
                  title={phrase || undefined}
                  aria-label={phrase ? `Set status ${code} ${phrase}` : `Set status ${code}`}
                  aria-pressed={code === currentCode}
                  onClick={() => choosePreset(code)}
                >
                  <HttpStatusBadge status={code} variant="preset" active={code === currentCode} />
                </button>
              );
            })}
          </Fragment>
        ))}
      </div>
      <input
        className="vq-input vq-example-status__code"
        aria-label="HTTP status code"
        inputMode="numeric"
        maxLength={3}
        data-kind={statusKind(currentCode)}
        value={codeText}
        onChange={(event) => setCodeText(event.target.value.replace(/\D/g, '').slice(0, 3))}
        onKeyDown={onCodeKeyDown}
        onBlur={commitCode}
      />
      <span className="vq-example-status__divider" aria-hidden="true" />
      <input
        className="vq-input vq-example-status__message"
        aria-label="HTTP status message"
        placeholder={currentPhrase || 'Status message'}
        value={messageDraft ?? idleMessage}
        onFocus={() => setMessageDraft(idleMessage)}
        onBlur={() => setMessageDraft(null)}
        onChange={(event) => {
          setMessageDraft(event.target.value);
          onChange({ status, statusText: event.target.value, ok: isSuccessStatus(status) });
        }}
      />
    </div>
  );
}
