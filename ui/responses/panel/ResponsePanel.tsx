import { Button, Loader } from '@mantine/core';
import { useEffect, useMemo, useRef, useState, type ReactNode } from 'react';
import { clearSelectionAndBlur, type ResolvedTheme } from '../../kit';
import { isSidePlacement, type ResponsePlacement } from '../placement/responsePlacement';
import { ExampleStatusBar, type ExampleStatusChange } from '../status/ExampleStatusBar';
import type { ResponseDisplayEntry, StoredFailedRequest, StoredResponseInfo } from '../types';
import { editableBodyText, formattedBodyText } from './responseBodyText';
import { ResponseCodeView } from './ResponseCodeView';
import { ResponseErrorCard } from './ResponseErrorCard';
import { ResponseHeadersList } from './ResponseHeadersList';
import { ResponseMeta } from './ResponseMeta';
import { ResponsePreview } from './ResponsePreview';
import { useSendingElapsed } from './useSendingElapsed';
import './responsePanel.css';

export type ResponseView = 'body' | 'preview' | 'headers' | 'raw' | 'model';

/** An edit of an example's stored response: its body, or its status. */
export type ExampleResponsePatch = Partial<Pick<StoredResponseInfo, 'body' | 'status' | 'statusText' | 'ok'>>;

export interface ResponsePanelProps {
  /** The tab's panel state: the response, or the error and attempted request, or the cancellation. */
  entry: ResponseDisplayEntry;
  /** Method and URL of the tab's request: the error card's footer when the entry recorded no attempted request. */
  tabRequest: StoredFailedRequest;
  /** A send of this tab is running. */
  isSending: boolean;
  /** The resolved theme, for the preview. */
  theme: ResolvedTheme;
  placement?: ResponsePlacement;
  /** Told whether the Model view is the active one (also once when the panel is first shown). */
  onModelTabActiveChange?(active: boolean): void;
  /** The Model view's content; without it the panel offers no Model view. */
  modelView?: ReactNode;
  canSaveAsExample?: boolean;
  isSavingExample?: boolean;
  onSaveAsExample?(): void;
  isExample?: boolean;
  /** Receives edits of the example's response; with `isExample` it turns example editing on. */
  onExampleResponseChange?(patch: ExampleResponsePatch): void;
  isLoadingExample?: boolean;
  /** Identity of the example shown: a new one starts the editors afresh. */
  exampleContentKey?: string | null;
}

const viewLabels: Record<Exclude<ResponseView, 'headers'>, string> = {
  body: 'Response',
  preview: 'Preview',
  raw: 'Raw',
  model: 'Model',
};

// Stands in for the identity of a tab that gives none.
const DEFAULT_CONTENT_KEY = 'response';

/**
 * The response half of a request or example tab: what the tab's last send
 * produced and five views of a response. It keeps no response of its own; the
 * page passes the tab's panel state in.
 */
export function ResponsePanel({
  entry,
  tabRequest,
  isSending,
  theme,
  placement = 'bottom',
  onModelTabActiveChange,
  modelView,
  canSaveAsExample = false,
  isSavingExample = false,
  onSaveAsExample,
  isExample = false,
  onExampleResponseChange,
  isLoadingExample = false,
  exampleContentKey,
}: ResponsePanelProps) {
  const { response, errorMessage, cancelled } = entry;
  const [view, setView] = useState<ResponseView>('body');
  const side = isSidePlacement(placement);
  const editing = isExample && onExampleResponseChange !== undefined;
  const hasModelView = modelView !== undefined;
  const activeView: ResponseView = view === 'model' && !hasModelView ? 'body' : view;

  const idle = !response && !errorMessage && !isSending && !cancelled && !isLoadingExample;
  const sendingOverlay = !response && isSending && !isLoadingExample;
  const elapsedMs = useSendingElapsed(!response && isSending);
  const showErrorCard = !response && !!errorMessage && !cancelled;

  const reportModelActive = useRef(onModelTabActiveChange);
  reportModelActive.current = onModelTabActiveChange;
  useEffect(() => {
    reportModelActive.current?.(activeView === 'model');
  }, [activeView]);

  const chooseView = (next: ResponseView) => {
    if (next === 'model') clearSelectionAndBlur();
    setView(next);
  };

  const contentKey = exampleContentKey ?? DEFAULT_CONTENT_KEY;
  const bodyText = useMemo(() => {
    if (!response) return null;
    return editing ? editableBodyText(response) : formattedBodyText(response);
  }, [response, editing]);
  const editBody = editing ? (body: string) => onExampleResponseChange({ body }) : undefined;
  const changeExampleStatus = (change: ExampleStatusChange) => onExampleResponseChange?.(change);

  const views: ResponseView[] = hasModelView ? ['body', 'preview', 'headers', 'raw', 'model'] : ['body', 'preview', 'headers', 'raw'];

  return (
    <section className="vq-response-panel" data-placement={side ? 'side' : 'bottom'} aria-label="Response">
      <header className="vq-response-header">
        {response ? (
          <div className="vq-side-tab-bar vq-response-views" role="tablist" aria-label="Response views">
            {views.map((name) => (
              <button
                key={name}
                type="button"
                role="tab"
                className="vq-tab-btn"
                aria-selected={activeView === name}
                data-active={activeView === name}
                onClick={() => chooseView(name)}
              >
                {name === 'headers' ? `Headers (${Object.keys(response.headers).length})` : viewLabels[name]}
              </button>
            ))}
          </div>
        ) : (
          !cancelled && <span className="vq-response-title">Response</span>
        )}
        <div className="vq-response-header-end">
          {response && !editing && <ResponseMeta response={response} compact={side} />}
          {!response && cancelled && <span className="vq-response-meta-chip vq-response-state-chip">Cancelled</span>}
          {!response && !cancelled && errorMessage && (
            <span className="vq-response-meta-chip vq-response-state-chip" data-state="error">
              Error
            </span>
          )}
          {canSaveAsExample && response && onSaveAsExample && (
            <Button size="compact-sm" variant="default" loading={isSavingExample} onClick={onSaveAsExample}>
              {side ? 'Example' : 'Save as Example'}
            </Button>
          )}
        </div>
      </header>

      {editing && response && <ExampleStatusBar status={response.status} statusText={response.statusText} onChange={changeExampleStatus} />}

      <div className="vq-response-body">
        {idle && activeView !== 'model' && (
          <div className="vq-response-prompt">
            <span className="vq-response-prompt-arrow" aria-hidden="true">
              ↗
            </span>
            <p>
              Click <span className="vq-response-prompt-send">Send</span> to get a response.
            </p>
          </div>
        )}

        {!response && isLoadingExample && (
          <div className="vq-response-overlay" role="status">
            <Loader size="sm" />
            <span>Loading</span>
          </div>
        )}

        {sendingOverlay && (
          <div className="vq-response-overlay" role="status">
            <Loader size="sm" />
            <span>Loading {(elapsedMs / 1000).toFixed(1)}s</span>
          </div>
        )}

        {!response && cancelled && (
          <div className="vq-response-overlay vq-response-cancelled" role="status">
            <span className="vq-response-cancelled-mark" aria-hidden="true">
              ⊘
            </span>
            <strong>Request cancelled</strong>
            <span>The request was stopped before a response was received.</span>
          </div>
        )}

        {showErrorCard && (
          <ResponseErrorCard message={errorMessage} failedRequest={entry.failedRequest ?? tabRequest} compact={side} />
        )}

        {response && bodyText && activeView === 'body' && (
          <ResponseCodeView key={`body:${bodyText.language}:${contentKey}`} text={bodyText.text} language={bodyText.language} onEdit={editBody} />
        )}

        {response && activeView === 'preview' && <ResponsePreview body={response.body} theme={theme} />}

        {response && activeView === 'headers' && <ResponseHeadersList headers={response.headers} />}

        {response && activeView === 'raw' && (
          <ResponseCodeView key={`raw:${contentKey}`} text={response.body} language="plaintext" onEdit={editBody} />
        )}

        {activeView === 'model' && <div className="vq-response-model">{modelView}</div>}
      </div>
    </section>
  );
}
