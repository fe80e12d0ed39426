import { memo, useCallback, useMemo, useRef, useState, type ReactNode } from 'react';
import { CODE_EDITOR_READY_MARK, CODE_EDITOR_REQUESTED_MARK, CodeEditor, type StandaloneEditor } from '../../kit';
import {
  AuthEditor,
  BodyEditor,
  EnvironmentManagerPanel,
  EnvironmentVariablesProvider,
  KeyValueTable,
  newLocalId,
  newRequestTab,
  PresetHeaders,
  VariableInput,
  type EditorRequest,
  type KeyValueRow,
} from '../../requests';
import {
  useActiveWorkspace,
  useEnvironmentManager,
  useEnvironmentVariableService,
  useWorkspaceDetail,
} from '../../workspaces';

// Each editor renders again only when its part of the request changes, as in
// the app, where only the open sub-tab's panel is mounted: a keystroke in one
// table does not render the others.
const UrlInput = memo(VariableInput);
const Table = memo(KeyValueTable);
const Presets = memo(PresetHeaders);
const Auth = memo(AuthEditor);
const Body = memo(BodyEditor);
const Environments = memo(EnvironmentManagerPanel);
const SecondEditor = memo(CodeEditor);

/**
 * For the cold-load benchmark in the real window, whose own scheme leaves no
 * resource timing: when the page first asked for the editor's files, when
 * the page's first editor was ready (the body's, created just before this
 * one), and the first frame that shows them. Both times are the editor's own
 * marks: the request's is set as the links are added, which an observer of
 * the page's head hears of only once the task that rendered the page has ended.
 */
function markEditorReady(editor: StandaloneEditor) {
  const host = window as Window & { editorReadyAt?: number; editorRequestedAt?: number; editorPaintedAt?: number };
  if (host.editorReadyAt !== undefined) return;
  host.editorReadyAt = performance.getEntriesByName(CODE_EDITOR_READY_MARK)[0]?.startTime ?? performance.now();
  host.editorRequestedAt = performance.getEntriesByName(CODE_EDITOR_REQUESTED_MARK)[0]?.startTime;
  // The editor lays itself out once the component uncovers its container;
  // the frame after that shows it.
  const painted = () => requestAnimationFrame(() => setTimeout(() => (host.editorPaintedAt = performance.now()), 0));
  if (editor.getLayoutInfo().height > 0) return painted();
  const layout = editor.onDidLayoutChange(({ height }) => {
    if (height === 0) return;
    layout.dispose();
    painted();
  });
}

/** A request prefilled from the page's query: `rows`, `bodyBytes` and `urlLength` size it for benchmarks. */
function initialRequest(query: URLSearchParams): EditorRequest {
  const request = { ...newRequestTab('Host request', 'POST'), bodyType: 'json' as const, body: '{\n  "a": 1\n}' };
  const rows = Number(query.get('rows') ?? 0);
  const params: KeyValueRow[] = Array.from({ length: rows }, (_, index) => ({
    id: newLocalId(),
    key: `key${index}`,
    value: `{{host}}/value/${index}`,
    enabled: true,
    comment: '',
  }));
  const bodyBytes = Number(query.get('bodyBytes') ?? 0);
  const body =
    bodyBytes > 0
      ? JSON.stringify(Array.from({ length: Math.ceil(bodyBytes / 64) }, (_, index) => ({ id: index, name: `item-${index}`, tag: 'abcdefgh' })), null, 2).slice(0, bodyBytes)
      : request.body;
  const urlLength = Number(query.get('urlLength') ?? 0);
  const url = urlLength > 0 ? `https://{{host}}/${'segment/'.repeat(Math.ceil(urlLength / 8)).slice(0, urlLength)}?q={{token}}` : '';
  return { ...request, params, body, url };
}

/**
 * A page that only test builds serve: the request editors on their own,
 * against the signed-in member's active workspace and its first project, for
 * end-to-end tests and benchmarks.
 */
export function EditorsHostPage() {
  const { activeId } = useActiveWorkspace();
  const detail = useWorkspaceDetail(activeId);
  const workspace = detail.data ?? null;
  const workspaceIdMatches = workspace !== null && activeId !== null && String(workspace.id) === String(activeId);
  const firstProjectId = workspaceIdMatches ? (workspace.projects[0]?.id ?? null) : null;
  const service = useEnvironmentVariableService(activeId, firstProjectId);
  const manager = useEnvironmentManager({
    activeId,
    workspace,
    workspaceIdMatches,
    dataUpdatedAt: detail.dataUpdatedAt,
    currentProjectIdForEnvironments: firstProjectId,
    service,
  });
  const projectId = manager.currentProjectForEnvironments?.id ?? null;

  return (
    <EnvironmentVariablesProvider environments={manager.envs} allEnvironments={manager.allCurrentProjectEnvironments} projectId={projectId} service={service}>
      <div style={{ position: 'fixed', inset: 0, overflow: 'auto', padding: 16, display: 'flex', flexDirection: 'column', gap: 14 }}>
        <h1 style={{ fontSize: 16, margin: 0 }}>Editors host</h1>
        <RequestEditors
          environments={
            <section aria-label="Environment manager" data-dirty={manager.envDirty}>
              <button type="button" onClick={manager.discardEnvironments}>
                Discard environments
              </button>
              <Environments
                workspaceId={activeId}
                projectId={projectId}
                projectName={manager.currentProjectForEnvironments?.name ?? null}
                isWorkspaceLoading={activeId !== null && detail.isPending}
                environmentsRevision={manager.environmentsRevision}
                environmentsPayload={manager.environmentsPayload}
                isEnvironmentActive={manager.isEnvironmentActive}
                onToggleEnvironmentActive={manager.handleToggleEnvironmentActive}
              />
            </section>
          }
        />
      </div>
    </EnvironmentVariablesProvider>
  );
}

/**
 * The request and its editors. The request's state lives here, below the
 * page's workspace and environment hooks, as the app keeps a tab's request
 * apart from the page around it: a keystroke renders the editors, not the page.
 */
const RequestEditors = memo(function RequestEditors({ environments }: { environments: ReactNode }) {
  const [request, setRequest] = useState(() => initialRequest(new URLSearchParams(window.location.search)));
  // Read at once by a send, as the app's tab store is, before React renders the patch.
  const latestRequest = useRef(request);
  const patch = useCallback((change: Partial<EditorRequest>) => {
    latestRequest.current = { ...latestRequest.current, ...change };
    setRequest(latestRequest.current);
  }, []);
  const [sent, setSent] = useState({ count: 0, body: '' });
  const send = useCallback(() => {
    const body = latestRequest.current.body.slice(0, 10_000);
    setSent(({ count }) => ({ count: count + 1, body }));
  }, []);
  const setUrl = useCallback((url: string) => patch({ url }), [patch]);
  const setParams = useCallback((params: KeyValueRow[]) => patch({ params }), [patch]);
  const setHeaders = useCallback((headers: KeyValueRow[]) => patch({ headers }), [patch]);
  const { authType, authToken, authUsername, authPassword, authApiKeyName, authApiKey, id, bodyType, body, bodyFields } = request;
  const auth = useMemo(
    () => ({ authType, authToken, authUsername, authPassword, authApiKeyName, authApiKey }),
    [authType, authToken, authUsername, authPassword, authApiKeyName, authApiKey],
  );
  const bodyPart = useMemo(() => ({ id, bodyType, body, bodyFields }), [id, bodyType, body, bodyFields]);

  return (
    <>
      <section aria-label="URL">
        <UrlInput
          aria-label="URL"
          value={request.url}
          placeholder="Enter URL or paste text"
          inputClassName="vq-url-input vq-url-field"
          historyKey="tab:host:v0:url"
          onChange={setUrl}
          onEnter={send}
        />
      </section>
      <section aria-label="Params">
        <Table
          rows={request.params}
          onChange={setParams}
          keyPlaceholder="param"
          valuePlaceholder="value"
          showDescription
          inputHistoryKeyPrefix="tab:host:v0:params"
        />
      </section>
      <section aria-label="Headers">
        <Presets headers={request.headers} onChange={setHeaders} />
        <Table
          rows={request.headers}
          onChange={setHeaders}
          keyPlaceholder="Header"
          valuePlaceholder="Value"
          showDescription
          inputHistoryKeyPrefix="tab:host:v0:headers"
        />
      </section>
      <section aria-label="Authorization">
        <Auth request={auth} onChange={patch} />
      </section>
      <section aria-label="Body" style={{ height: 340, flex: 'none' }}>
        <Body request={bodyPart} onChange={patch} onSend={send} />
      </section>
      {environments}
      <section aria-label="Second editor" data-testid="code-editor-b">
        <SecondEditor value={'{"b": [1, 2, 3]}'} language="json" height={120} onMount={markEditorReady} />
      </section>
      <output data-testid="sent-count">{sent.count}</output>
      <output data-testid="sent-body" style={{ display: 'none' }}>
        {sent.body}
      </output>
      {/* What the tests read back; left out for the large requests of the benchmarks. */}
      {request.params.length <= 50 && request.body.length <= 10_000 && (
        <output data-testid="request-json" style={{ display: 'none' }}>
          {JSON.stringify(request)}
        </output>
      )}
    </>
  );
});
