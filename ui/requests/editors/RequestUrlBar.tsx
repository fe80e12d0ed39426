import { Menu, Tooltip } from '@mantine/core';
import { httpMethods, isHttpMethod, methodClassName } from '../model/methods';
import type { EditorRequest } from '../model/types';
import { paramsFromTypedUrl } from '../model/url';
import { ChevronDownIcon, DiskIcon, PaperPlaneIcon } from './barIcons';
import { VariableInput } from './variableInput/VariableInput';
import './requestEditor.css';

export interface RequestUrlBarProps {
  request: EditorRequest;
  /** A send of this tab is running. */
  isSending: boolean;
  isSaving: boolean;
  /** The tab has unsaved changes. */
  dirty: boolean;
  /** The tab shows a saved example: no Send, Enter saves. */
  isExample: boolean;
  urlHistoryKey?: string;
  onChange: (patch: Partial<EditorRequest>) => void;
  onSend: () => void;
  onCancel?: () => void;
  onSave: () => void;
}

/** Name, method, URL and the Send/Cancel and Save buttons of a request tab. */
export function RequestUrlBar({
  request,
  isSending,
  isSaving,
  dirty,
  isExample,
  urlHistoryKey,
  onChange,
  onSend,
  onCancel,
  onSave,
}: RequestUrlBarProps) {
  const urlBlank = request.url.trim() === '';
  const method = request.method.toUpperCase();

  const handleEnter = () => {
    if (isSaving) return;
    if (isExample) {
      if (dirty) onSave();
      return;
    }
    if (!urlBlank) onSend();
  };

  return (
    <div className="vq-request-bar">
      <div className="vq-request-bar__name-row">
        <input
          className="vq-request-name"
          aria-label="Request name"
          // As wide as the name, so the badge follows it.
          size={Math.max(request.name.length + 1, 12)}
          value={request.name}
          onChange={(event) => onChange({ name: event.currentTarget.value })}
        />
        {dirty && (
          <Tooltip label="Unsaved changes" withinPortal>
            <span className="vq-unsaved-badge">unsaved</span>
          </Tooltip>
        )}
      </div>
      <div className="vq-request-bar__row">
        <div className="vq-url-bar">
          <Menu position="bottom-start" withinPortal>
            <Menu.Target>
              <button type="button" className={`vq-method-trigger ${methodClassName(method)}`} aria-label="HTTP Method">
                {method}
                <ChevronDownIcon />
              </button>
            </Menu.Target>
            <Menu.Dropdown aria-label="HTTP Method">
              {httpMethods.map((choice) => (
                <Menu.Item
                  key={choice}
                  className={`vq-method-item ${methodClassName(choice)}`}
                  onClick={() => {
                    if (isHttpMethod(choice)) onChange({ method: choice });
                  }}
                >
                  {choice}
                </Menu.Item>
              ))}
            </Menu.Dropdown>
          </Menu>
          <VariableInput
            key={urlHistoryKey}
            className="vq-url-input"
            inputClassName="vq-url-field"
            aria-label="URL"
            placeholder="Enter URL or paste text"
            historyKey={urlHistoryKey}
            value={request.url}
            onChange={(url) => onChange({ url, params: paramsFromTypedUrl(url, request.params, request.url) })}
            onEnter={handleEnter}
          />
          {isExample && <span className="vq-example-badge">EXAMPLE</span>}
        </div>
        {!isExample &&
          (isSending ? (
            <button type="button" className="vq-bar-btn vq-bar-btn--secondary" disabled={!onCancel} onClick={onCancel}>
              Cancel
            </button>
          ) : (
            <button type="button" className="vq-bar-btn vq-bar-btn--primary" disabled={urlBlank} onClick={onSend}>
              <PaperPlaneIcon />
              Send
            </button>
          ))}
        <button type="button" className="vq-bar-btn vq-bar-btn--secondary" disabled={isSaving || !dirty} onClick={onSave}>
          {isSaving ? (
            'Saving'
          ) : (
            <>
              <DiskIcon />
              Save
            </>
          )}
        </button>
      </div>
    </div>
  );
}
