import { useEffect, useState, type ReactNode } from 'react';
import type { EditorRequest } from '../model/types';
import { clearSelectionAndBlur } from '../../kit';
import { editorSubTabs, isEditorSubTab, subTabBadgeCount, type EditorSubTab } from './editorSubTabs';
import { applyParamsToUrl } from '../model/url';
import { AuthEditor } from './auth/AuthEditor';
import { BodyEditor } from './body/BodyEditor';
import { KeyValueTable } from './tables/KeyValueTable';
import { PresetHeaders } from './tables/PresetHeaders';
import './requestEditor.css';

export interface RequestEditorTabsProps {
  request: EditorRequest;
  /** The saved request's id; none for a draft. */
  requestId?: number;
  /** When it turns true, the page's selection and focus are dropped once. */
  clearEditorSelection?: boolean;
  /** The tab row sits in a narrow side column: tabs share the width. */
  equalWidthTabs?: boolean;
  inputHistoryKeyPrefix?: string;
  /** The tab's request revision: a new one remounts every panel. */
  editorSyncKey?: number;
  editorSubTab?: string;
  onEditorSubTabChange?: (tab: EditorSubTab) => void;
  onChange: (patch: Partial<EditorRequest>) => void;
  onSend: () => void;
  /** The Code sub-tab's panel; the sub-tab is offered only with one. */
  codePanel?: ReactNode;
}

/** The editor's sub-tabs (Params, Authorization, Headers, Body, Code) and their panels. */
export function RequestEditorTabs({
  request,
  requestId,
  clearEditorSelection = false,
  equalWidthTabs = false,
  inputHistoryKeyPrefix,
  editorSyncKey = 0,
  editorSubTab,
  onEditorSubTabChange,
  onChange,
  onSend,
  codePanel,
}: RequestEditorTabsProps) {
  const [localTab, setLocalTab] = useState<EditorSubTab>('params');
  const requested = isEditorSubTab(editorSubTab) ? editorSubTab : localTab;
  const tabs = editorSubTabs.filter((tab) => tab.id !== 'code' || codePanel !== undefined);
  const open = tabs.some((tab) => tab.id === requested) ? requested : 'params';

  useEffect(() => {
    if (clearEditorSelection) clearSelectionAndBlur();
  }, [clearEditorSelection]);

  const select = (tab: EditorSubTab) => {
    if (onEditorSubTabChange) onEditorSubTabChange(tab);
    else setLocalTab(tab);
  };

  const rowClass = ['vq-editor-tab-row', equalWidthTabs ? 'vq-side-tab-bar vq-tab-row--equal' : ''].join(' ').trim();

  return (
    <div className="vq-editor-tabs">
      <div className={rowClass} role="tablist" aria-label="Request editor">
        {tabs.map((tab) => {
          const active = tab.id === open;
          const count = subTabBadgeCount(tab.id, request);
          return (
            <button
              key={tab.id}
              type="button"
              role="tab"
              id={`vq-editor-tab-${tab.id}`}
              aria-selected={active}
              aria-controls={`vq-editor-panel-${tab.id}`}
              data-active={active}
              className="vq-tab-btn"
              onClick={() => select(tab.id)}
            >
              {tab.label}
              {count > 0 && <span className="vq-tab-count">{count}</span>}
            </button>
          );
        })}
      </div>
      <div
        className="vq-editor-panel"
        role="tabpanel"
        id={`vq-editor-panel-${open}`}
        aria-labelledby={`vq-editor-tab-${open}`}
        key={`${open}-${editorSyncKey}`}
      >
        <EditorPanel
          tab={open}
          request={request}
          requestId={requestId}
          historyPrefix={inputHistoryKeyPrefix}
          editorSyncKey={editorSyncKey}
          onChange={onChange}
          onSend={onSend}
          codePanel={codePanel}
        />
      </div>
    </div>
  );
}

interface EditorPanelProps {
  tab: EditorSubTab;
  request: EditorRequest;
  requestId: number | undefined;
  historyPrefix: string | undefined;
  editorSyncKey: number;
  onChange: (patch: Partial<EditorRequest>) => void;
  onSend: () => void;
  codePanel: ReactNode;
}

function EditorPanel({ tab, request, requestId, historyPrefix, editorSyncKey, onChange, onSend, codePanel }: EditorPanelProps) {
  switch (tab) {
    case 'params':
      return (
        <>
          <p className="vq-editor-panel__hint">
            Query parameters appended to the request URL. Description is documentation only and is not sent with the request.
          </p>
          <KeyValueTable
            rows={request.params}
            keyPlaceholder="param"
            valuePlaceholder="value"
            showDescription
            inputHistoryKeyPrefix={historyPrefix && `${historyPrefix}:params`}
            onChange={(params) => onChange({ params, url: applyParamsToUrl(request.url, params) })}
          />
        </>
      );
    case 'auth':
      return <AuthEditor request={request} onChange={onChange} />;
    case 'headers':
      return (
        <>
          <p className="vq-editor-panel__hint">
            Headers sent with the request. Description is documentation only and is not sent with the request.
          </p>
          <PresetHeaders headers={request.headers} onChange={(headers) => onChange({ headers })} />
          <KeyValueTable
            rows={request.headers}
            keyPlaceholder="Header"
            valuePlaceholder="Value"
            showDescription
            inputHistoryKeyPrefix={historyPrefix && `${historyPrefix}:headers`}
            onChange={(headers) => onChange({ headers })}
          />
        </>
      );
    case 'body':
      return <BodyEditor request={request} requestId={requestId} editorSyncKey={editorSyncKey} onChange={onChange} onSend={onSend} />;
    case 'code':
      return <>{codePanel}</>;
  }
}
