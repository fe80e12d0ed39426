/**
 * The service's REST calls for workspaces and everything in them. Each
 * answers the envelope's data (`envelopeCall`), except the example, import
 * and export calls, whose replies need no envelope (`dataOrBodyCall`).
 */
import { dataOrBodyCall, envelopeCall } from './apiEnvelope';
import { normalizeWorkspace, readWorkspaceList, type EntityId, type Workspace, type WorkspaceList } from './records';
import { serviceClient } from './serviceClient';

export interface SentInvitation {
  id: EntityId;
  status: 'pending' | 'accepted' | 'rejected' | string;
  created_at?: string;
  user?: { name?: string | null; mobile?: string };
}

export interface ReceivedInvitation {
  id: EntityId;
  status: string;
  /** The workspace's name. */
  workspace: string;
  created_at?: string;
}

export interface ReferralSubmission {
  mobile: string;
  referral_code: string;
}

export interface AppVersionEntry {
  version: string;
  status?: string;
  description?: string;
  windows_url?: string;
  windowsUrl?: string;
  mac_url?: string;
  macos_url?: string;
  macUrl?: string;
  linux_url?: string;
  linuxUrl?: string;
}

export type Fields = Record<string, unknown>;

const get = (path: string) => () => serviceClient().get(path);
const post = (path: string, body?: unknown) => () => serviceClient().post(path, body);
const patch = (path: string, body?: unknown) => () => serviceClient().patch(path, body);
const del = (path: string) => () => serviceClient().delete(path);

function listOrEmpty<T>(data: unknown): T[] {
  return data === null || data === undefined ? [] : (data as T[]);
}

// Queries

export async function fetchWorkspaces(): Promise<WorkspaceList> {
  return readWorkspaceList(await envelopeCall(get('/workspaces')));
}

/** The workspace's tree, or null when the reply holds none. */
export async function fetchWorkspaceDetail(id: EntityId): Promise<Workspace | null> {
  return normalizeWorkspace(await envelopeCall(() => serviceClient().get(`/workspaces/${id}`, { largeReply: true })));
}

export async function fetchWorkspaceInvitations(id: EntityId): Promise<SentInvitation[]> {
  return listOrEmpty(await envelopeCall(get(`/workspace/${id}/invitations`)));
}

export async function fetchMyInvitations(): Promise<ReceivedInvitation[]> {
  return listOrEmpty(await envelopeCall(get('/invitations')));
}

export async function fetchAppVersions(): Promise<AppVersionEntry[]> {
  return listOrEmpty(await envelopeCall(get('/appVersions')));
}

/** The example's reply data or body, not normalised. */
export function fetchExample(requestId: EntityId, exampleId: EntityId): Promise<unknown> {
  return dataOrBodyCall(get(`/request/${requestId}/examples/${exampleId}`));
}

// Workspaces

export const createWorkspace = (body: { name: string }) => envelopeCall(post('/workspaces', body));
export const updateWorkspace = (id: EntityId, fields: Fields) => envelopeCall(patch(`/workspaces/${id}`, fields));
export const deleteWorkspace = (id: EntityId) => envelopeCall(del(`/workspaces/${id}`));

// Projects

export const createProject = (wsId: EntityId, body: { name: string; color?: unknown }) =>
  envelopeCall(post(`/workspace/${wsId}/projects`, body));
export const updateProject = (wsId: EntityId, projectId: EntityId, fields: Fields) =>
  envelopeCall(patch(`/workspace/${wsId}/projects/${projectId}`, fields));
export const deleteProject = (wsId: EntityId, projectId: EntityId) =>
  envelopeCall(del(`/workspace/${wsId}/projects/${projectId}`));
export const exportProject = (wsId: EntityId, projectId: EntityId) =>
  dataOrBodyCall(get(`/workspace/${wsId}/projects/${projectId}/export`));
/**
 * Posts the collection document, given as a blob of its JSON text in UTF-8; the reply's
 * copy of the new project is not read, the tree is fetched anew.
 */
export const importCollection = async (wsId: EntityId, collectionJson: Blob): Promise<void> => {
  await dataOrBodyCall(() => serviceClient().post(`/workspace/${wsId}/import`, collectionJson, { ignoreSuccessBody: true }));
};

// Folders

export const createRootFolder = (projectId: EntityId, body: { name: string }) =>
  envelopeCall(post(`/project/${projectId}/folders`, body));
export const updateRootFolder = (projectId: EntityId, folderId: EntityId, fields: Fields) =>
  envelopeCall(patch(`/project/${projectId}/folders/${folderId}`, fields));
export const deleteRootFolder = (projectId: EntityId, folderId: EntityId) =>
  envelopeCall(del(`/project/${projectId}/folders/${folderId}`));
export const duplicateRootFolder = (projectId: EntityId, folderId: EntityId, fields: Fields) =>
  envelopeCall(post(`/project/${projectId}/folders/${folderId}/duplicate`, fields));

export const createChildFolder = (folderId: EntityId, body: { name: string }) =>
  envelopeCall(post(`/folder/${folderId}/children`, body));
export const updateChildFolder = (folderId: EntityId, childId: EntityId, fields: Fields) =>
  envelopeCall(patch(`/folder/${folderId}/children/${childId}`, fields));
export const deleteChildFolder = (folderId: EntityId, childId: EntityId) =>
  envelopeCall(del(`/folder/${folderId}/children/${childId}`));
export const duplicateChildFolder = (folderId: EntityId, childId: EntityId, fields: Fields) =>
  envelopeCall(post(`/folder/${folderId}/children/${childId}/duplicate`, fields));

// Requests

export const createRequest = (folderId: EntityId, body: Fields) => envelopeCall(post(`/folder/${folderId}/requests`, body));
export const updateRequest = (folderId: EntityId, requestId: EntityId, fields: Fields) =>
  envelopeCall(patch(`/folder/${folderId}/requests/${requestId}`, fields));
export const deleteRequest = (folderId: EntityId, requestId: EntityId) =>
  envelopeCall(del(`/folder/${folderId}/requests/${requestId}`));
export const duplicateRequest = (folderId: EntityId, requestId: EntityId, fields: Fields) =>
  envelopeCall(post(`/folder/${folderId}/requests/${requestId}/duplicate`, fields));
/** Sends a folder's new request order (the reorder controller's call). */
export const reorderRequests = (folderId: EntityId, order: readonly number[]) =>
  envelopeCall(patch(`/folder/${folderId}/requests/reorder`, { order }));

// Examples

export const createExample = (requestId: EntityId, payload: Fields) =>
  dataOrBodyCall(post(`/request/${requestId}/examples`, payload));
export const updateExample = (requestId: EntityId, exampleId: EntityId, fields: Fields) =>
  dataOrBodyCall(patch(`/request/${requestId}/examples/${exampleId}`, fields));
export const deleteExample = (requestId: EntityId, exampleId: EntityId) =>
  dataOrBodyCall(del(`/request/${requestId}/examples/${exampleId}`));
export const duplicateExample = (requestId: EntityId, exampleId: EntityId, fields: Fields) =>
  dataOrBodyCall(post(`/request/${requestId}/examples/${exampleId}/duplicate`, fields));

// Environment variables

export const createEnvironmentVariable = (projectId: EntityId, body: { name: string; value: string }) =>
  envelopeCall(post(`/project/${projectId}/environments`, body));
export const updateEnvironmentVariable = (projectId: EntityId, envId: EntityId, fields: Fields) =>
  envelopeCall(patch(`/project/${projectId}/environments/${envId}`, fields));
export const deleteEnvironmentVariable = (projectId: EntityId, envId: EntityId) =>
  envelopeCall(del(`/project/${projectId}/environments/${envId}`));

// Invitations and referrals

export const inviteMember = (wsId: EntityId, body: { mobile: string }) =>
  envelopeCall(post(`/workspace/${wsId}/invitations`, body));
export const deleteInvitation = (wsId: EntityId, invitationId: EntityId) =>
  envelopeCall(del(`/workspace/${wsId}/invitations/${invitationId}`));
export const answerInvitation = (invitationId: EntityId, status: 'accepted' | 'rejected') =>
  envelopeCall(patch(`/invitations/${invitationId}`, { status }));
export const submitReferral = (body: ReferralSubmission) => envelopeCall(post('/referrals', body));
