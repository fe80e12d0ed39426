// What other subsystems may use of workspaces, account and collaboration.

// Endpoint settings
export { endpoints, type Endpoints } from './service/endpoints';

// Service client, envelope and error text
export {
  serviceClient,
  setServiceClient,
  createServiceClient,
  backendFetch,
  type BackendFetchRequest,
  type BackendFetchResult,
} from './service/serviceClient';
export type { ApiClient } from './service/apiClient';
export { HttpClientError, type HttpReply } from '../platform';
export { ApiError, envelopeCall, dataOrBodyCall, formatApiError, readEnvelope, type ApiEnvelope } from './service/apiEnvelope';
export { isDesktopApp } from '../platform';

// Member session and sign-in
export {
  MEMBER_SESSION_KEY,
  readMemberToken,
  isSignedIn,
  hasMemberSession,
  saveMemberToken,
  expireSession,
  signOut,
  resetSessionExpiry,
  setRealtimeTeardown,
  type ExpireSessionOptions,
} from './service/memberSession';
export { useSessionExpiredStore, isSessionExpiredOpen } from './service/sessionExpiredStore';
export { sendSignInCode, verifySignInCode, type SignInResult } from './service/signIn';
export { fetchMemberProfile, type MemberProfile } from './service/memberProfile';
export { SignInPage } from './account/SignInPage';
export { SessionExpiredModal } from './account/SessionExpiredModal';
export { ReferralPage } from './account/ReferralPage';
export * from './service/referral';

// Records, queries and mutations
export { queryClient } from './service/queryClient';
export {
  normalizeWorkspace,
  normalizeProject,
  normalizeFolder,
  normalizeRequest,
  normalizeExample,
  sortRequests,
  moveIdInOrder,
  toNumber,
  sameId,
  type EntityId,
  type EnvironmentVariable,
  type ExampleRecord,
  type RequestRecord,
  type Folder,
  type Project,
  type Workspace,
  type WorkspaceSummary,
  type WorkspaceList,
} from './service/records';
export {
  fetchWorkspaceDetail,
  fetchExample,
  reorderRequests,
  type SentInvitation,
  type ReceivedInvitation,
  type ReferralSubmission,
  type AppVersionEntry,
} from './service/workspaceApi';
export * from './service/queries';
export * from './mutations/workspaceMutations';
export * from './mutations/folderMutations';
export { useCreateRequest, useUpdateRequest, useDeleteRequest, useDuplicateRequest } from './mutations/requestMutations';
export * from './mutations/exampleMutations';
export * from './mutations/accountMutations';

// Tree lookups, readers and patchers
export * from './tree/model/treeLookups';
export { unwrapPayload, extractEntityRecord, extractRecordId } from './service/entityRecords';
export * from './tree/model/treePatchers';
export { mergeExample, resolveActiveExample } from './tree/model/exampleMerge';
export { readFolderEntries, applyFolderMove, type FolderEntry, type PayloadMeta } from './tree/model/folderMoves';

// Active workspace, the page's data and the realtime keeper mounted for the whole app
export { useActiveWorkspace, type MergedWorkspace } from './page/useActiveWorkspace';
export { useWorkspacePageData, type WorkspacePageData } from './page/useWorkspacePageData';
export { RealtimeConnectionKeeper } from './page/RealtimeConnectionKeeper';

// Tree: reorder controller and its registry, clipboard, search, colours
export { registerReorderControl, cancelPendingReorder, isReorderPending, type ReorderControl } from './tree/reorderRegistry';
export { useRequestReorder } from './tree/useRequestReorder';
export {
  getTreeClipboard,
  hasTreeClipboard,
  setTreeClipboard,
  subscribeTreeClipboard,
  clipboardEntryForRequest,
  clipboardEntryForFolder,
  pasteTreeClipboard,
  defaultProjectColor,
  type TreeClipboardEntry,
  type PasteTarget,
  type PasteOperations,
} from './tree/treeClipboard';
export { filterTree } from './tree/filterTree';
export { safeProjectColor, projectAccentColor } from './tree/projectColor';
export { useTreeActions, type TreeActions } from './tree/useTreeActions';
export { selectionOfTab } from './tree/treeActions';
export type {
  TreeActionsInput,
  TreeTabsPort,
  TreeTabRef,
  TreeTabPlace,
  NamePromptTarget,
  NamePromptConfig,
} from './tree/treeActionTypes';
export { CollectionTree, type CollectionTreeProps } from './tree/CollectionTree';
export { TREE_RENAME_EVENT, dispatchTreeRename } from './tree/treeRenameEvent';
export { treeActionItems, type TreeActionKey } from './tree/treeActionItems';

// Overview panels
export { WorkspaceOverview, type WorkspaceOverviewProps } from './overviews/WorkspaceOverview';
export { ProjectOverview, type ProjectOverviewProps } from './overviews/ProjectOverview';
export { FolderOverview, type FolderOverviewProps } from './overviews/FolderOverview';
export { flattenWorkspaceRequests, workspaceCounts, projectRequestCount } from './overviews/overviewModel';

// Realtime connection, keeper and workspace channel
export * from './realtime';

// Environments: the page's manager state, the device-local enabled state and the variable calls
export { useEnvironmentManager, environmentsPayloadOf, type EnvironmentManager, type EnvironmentManagerInput } from './environments/useEnvironmentManager';
export { useEnvironmentVariableService } from './environments/useEnvironmentVariableService';
export {
  DISABLED_ENVIRONMENTS_KEY,
  readDisabledEnvironments,
  writeDisabledEnvironments,
  isVariableEnabled,
  setVariableEnabled,
  type DisabledEnvironments,
} from './environments/disabledEnvironments';

// Workspace switcher, members and invitations
export * from './members';

// Collection import
export * from './import';
// Auto-request runner
export * from './runner';

// Documentation generator
export * from './docs';
