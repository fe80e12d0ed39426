import { useCallback } from 'react';
import { EditorResponseSplit } from '../../kit';
import { CodeSnippets, fromStoredResponse, RequestEditorTabs, RequestUrlBar } from '../../requests';
import { isSidePlacement, ModelGenerator, ResponsePanel } from '../../responses';
import type { WorkspacePageState } from './useWorkspacePageState';

/** The open tab's URL bar, editor and response, rebuilt for each tab and revision. */
export function RequestArea({ state }: { state: WorkspacePageState }) {
  const { tabs, activeTab } = state;
  const request = tabs.editorRequest;
  if (!activeTab || !request) return null;
  return <OpenTabArea state={state} activeTab={activeTab} request={request} />;
}

type OpenTabAreaProps = {
  state: WorkspacePageState;
  activeTab: NonNullable<WorkspacePageState['activeTab']>;
  request: NonNullable<WorkspacePageState['tabs']['editorRequest']>;
};

function OpenTabArea({ state, activeTab, request }: OpenTabAreaProps) {
  const { tabs, send } = state;
  const { handleTabEditorChange } = send;
  const tabId = activeTab.id;
  const handleChange = useCallback(
    (patch: Parameters<typeof handleTabEditorChange>[1]) => handleTabEditorChange(tabId, patch),
    [handleTabEditorChange, tabId],
  );
  const revision = activeTab.requestRevision ?? 0;
  const isExample = activeTab.exampleId !== undefined;
  const config = send.responsePanelConfig;
  // An example tab that has not been sent shows the example's stored answer.
  const example = isExample ? state.activeExample : null;
  const shownResponse = send.response ?? (example ? fromStoredResponse(example.response, example.response_info) : null);

  return (
    <div className="vq-request-area">
      <div data-tour="request-bar">
        <RequestUrlBar
          key={`${activeTab.id}:${revision}`}
          request={request}
          dirty={send.dirty}
          isExample={isExample}
          isSaving={state.isSaving}
          isSending={send.isCurrentTabSending}
          urlHistoryKey={state.urlHistoryKey}
          onChange={handleChange}
          onCancel={send.handleCancelSend}
          onSave={() => void send.handleSave()}
          onSend={() => void send.handleSend()}
        />
      </div>
      <EditorResponseSplit
        direction={config.direction}
        size={send.responsePanelSize}
        minSize={config.minSize}
        maxSize={config.maxSize}
        onSizeChange={send.setResponsePanelSize}
        editor={
          <RequestEditorTabs
            key={`${activeTab.id}:${revision}:editor`}
            request={request}
            requestId={activeTab.requestId}
            editorSubTab={activeTab.editorSubTab ?? 'params'}
            equalWidthTabs={isSidePlacement(send.responsePlacement)}
            inputHistoryKeyPrefix={state.historyPrefix}
            editorSyncKey={revision}
            clearEditorSelection={send.responseModelTabActive}
            onEditorSubTabChange={(tab) => tabs.setTabEditorSubTab(activeTab.id, tab)}
            onChange={handleChange}
            onSend={() => void send.handleSend()}
            codePanel={<CodeSnippets request={request} requestId={activeTab.requestId} />}
          />
        }
        response={
          <ResponsePanel
            key={`${activeTab.id}:${activeTab.exampleId ?? ''}:${activeTab.requestId ?? ''}`}
            entry={{ response: shownResponse, errorMessage: send.errorMessage, failedRequest: send.failedRequest, cancelled: send.cancelled }}
            tabRequest={{ method: request.method, url: request.url }}
            isSending={send.isCurrentTabSending}
            theme={state.data.resolvedTheme}
            placement={send.responsePlacement}
            onModelTabActiveChange={send.setResponseModelTabActive}
            canSaveAsExample={send.response !== null && !isExample && activeTab.requestId !== undefined}
            isSavingExample={state.data.createExampleM.isPending}
            onSaveAsExample={send.handleSaveAsExample}
            isExample={isExample}
            onExampleResponseChange={isExample ? send.handleExampleResponseChange : undefined}
            isLoadingExample={isExample && tabs.exampleDetailQuery.isLoading === true && tabs.exampleDetailQuery.data === undefined}
            exampleContentKey={String(activeTab.exampleId ?? activeTab.id)}
            modelView={<ModelGenerator request={request} response={shownResponse} />}
          />
        }
      />
    </div>
  );
}
