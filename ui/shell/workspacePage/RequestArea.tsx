import { EditorResponseSplit } from '../../kit';
import { RequestEditorTabs, RequestUrlBar } from '../../requests';
import { isSidePlacement } from '../../responses';
import type { WorkspacePageState } from './useWorkspacePageState';

/** The open tab's URL bar, editor and response, rebuilt for each tab and revision. */
export function RequestArea({ state }: { state: WorkspacePageState }) {
  const { tabs, send, activeTab } = state;
  const request = tabs.editorRequest;
  if (!activeTab || !request) return null;
  const revision = activeTab.requestRevision ?? 0;
  const isExample = activeTab.exampleId !== undefined;
  const config = send.responsePanelConfig;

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
          onChange={send.handleEditorChange}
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
            onChange={send.handleEditorChange}
            onSend={() => void send.handleSend()}
          />
        }
        response={null}
      />
    </div>
  );
}
