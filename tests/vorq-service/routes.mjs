// @ts-check
/**
 * The REST calls of the stand-in service, relative to its API base path.
 * Each handler gets the signed-in member, the path parameters and the JSON
 * body, and answers an envelope {status, message, data}.
 */
import { collectionProblem, exportProject, importCollection } from './collection.mjs';
import { storedFields } from './shapes.mjs';
import { MAX_FOLDER_DEPTH } from './store.mjs';

/** @typedef {Record<string, any>} Rec */
/** @typedef {import('./store.mjs').StandInStore} StandInStore */
/**
 * @typedef {object} Context
 * @property {StandInStore} store
 * @property {Rec} member
 * @property {Record<string, number>} params
 * @property {Rec} body
 * @property {(workspaceId: number, event: string, data: Rec) => void} broadcast
 * @property {(workspaceId: number, memberId: number) => void} endAccess closes the member's realtime hold on the workspace
 */
/** @typedef {{ status: number, body: unknown }} Reply */

/** @param {unknown} data @param {string} [message] @returns {Reply} */
export function ok(data, message = 'OK') {
  return { status: 200, body: { status: true, message, data } };
}

/** @param {number} status @param {string} message @param {Rec} [errors] @returns {Reply} */
export function fail(status, message, errors) {
  return { status, body: { status: false, message, ...(errors ? { errors } : {}) } };
}

class HttpFailure extends Error {
  /** @param {Reply} reply */
  constructor(reply) {
    super('failure');
    this.reply = reply;
  }
}

/** @param {Reply} reply @returns {never} */
function stop(reply) {
  throw new HttpFailure(reply);
}

/**
 * The refusal of a text that is no mobile number, or null: the one rule for
 * signing in and for inviting, so an invitation always reaches a number
 * someone can sign in with.
 * @param {string} mobile
 */
export function mobileRefusal(mobile) {
  if (mobile.replace(/\D/g, '').length >= 10) return null;
  return fail(422, 'The mobile number is not valid.', { mobile: ['Enter a mobile number of at least 10 digits.'] });
}

/** @param {unknown} error */
export function failureReply(error) {
  return error instanceof HttpFailure ? error.reply : undefined;
}

/** How many ids beyond the folder's requests a reorder may list: ids of requests another member just moved or deleted. */
const MAX_STALE_ORDER_IDS = 1000;

/** @param {Rec} body @param {string} field */
function requireName(body, field = 'name') {
  const value = body[field];
  if (typeof value !== 'string' || !value.trim()) stop(fail(422, `The ${field} field is required.`, { [field]: [`The ${field} field is required.`] }));
  return value.trim();
}

/** Looks a record up and checks the member may reach its workspace. */
function reach(/** @type {Context} */ ctx, /** @type {'project'|'folder'|'request'|'example'|'environment'} */ kind, /** @type {number} */ id) {
  const table = { project: ctx.store.projects, folder: ctx.store.folders, request: ctx.store.requests, example: ctx.store.examples, environment: ctx.store.environments }[kind];
  const record = table.get(id);
  if (!record) stop(fail(404, `No such ${kind}.`));
  const workspaceId = /** @type {number} */ (ctx.store.workspaceOf(kind, id));
  if (!ctx.store.canAccess(ctx.member.id, workspaceId)) stop(fail(403, 'You do not have access to this workspace.'));
  return { record, workspaceId };
}

/** @param {Context} ctx @param {number} workspaceId @param {{ ownerOnly?: boolean }} [options] */
function reachWorkspace(ctx, workspaceId, options = {}) {
  const workspace = ctx.store.workspaces.get(workspaceId);
  if (!workspace) stop(fail(404, 'No such workspace.'));
  if (!ctx.store.canAccess(ctx.member.id, workspaceId)) stop(fail(403, 'You do not have access to this workspace.'));
  if (options.ownerOnly && workspace.owner_id !== ctx.member.id) stop(fail(403, 'Only the owner may do this.'));
  return workspace;
}

/**
 * The fields a record of this kind keeps from the body; a field of the
 * wrong shape refuses the whole call, so nothing of it is kept.
 * @param {Rec} body @param {Parameters<typeof storedFields>[1]} kind
 */
function checkedFields(body, kind) {
  const { fields, errors } = storedFields(body, kind);
  if (errors) stop(fail(422, /** @type {string} */ (Object.values(errors)[0]?.[0]), errors));
  return fields;
}

/** Refuses a folder tree that would nest deeper than the app can show and the service can write. @param {number} depth */
function withinFolderDepth(depth) {
  if (depth > MAX_FOLDER_DEPTH) stop(fail(422, `Folders nest at most ${MAX_FOLDER_DEPTH} levels deep.`));
}

/** @param {Rec} invitation @param {StandInStore} store */
function sentInvitation(invitation, store) {
  const invitee = store.memberByMobile(invitation.mobile);
  return {
    id: invitation.id,
    status: invitation.status,
    created_at: invitation.created_at,
    user: { name: invitee?.name ?? null, mobile: invitation.mobile },
  };
}

/** Moves a folder under another folder or to a project's root. @param {Context} ctx @param {Rec} folder */
function moveFolder(ctx, folder) {
  const parentId = ctx.body.parent_id === null || ctx.body.parent_id === undefined ? null : Number(ctx.body.parent_id);
  const ownWorkspace = ctx.store.workspaceOf('folder', folder.id);
  let projectId = folder.project_id;
  if (parentId !== null) {
    const { record: parent, workspaceId } = reach(ctx, 'folder', parentId);
    if (ctx.store.isWithin(folder.id, parentId)) stop(fail(422, 'A folder cannot move into itself.'));
    if (workspaceId !== ownWorkspace) stop(fail(422, 'Folders move within one workspace.'));
    withinFolderDepth(ctx.store.folderDepth(parentId) + ctx.store.folderHeight(folder.id));
    projectId = parent.project_id;
  } else if (ctx.body.project_id !== undefined && ctx.body.project_id !== null) {
    const { record: project, workspaceId } = reach(ctx, 'project', Number(ctx.body.project_id));
    if (workspaceId !== ownWorkspace) stop(fail(422, 'Folders move within one workspace.'));
    projectId = project.id;
  }
  folder.parent_id = parentId;
  if (projectId !== folder.project_id) ctx.store.setProjectDeep(folder.id, projectId);
}

/** @param {Context} ctx @param {Rec} folder */
function updateFolder(ctx, folder) {
  const workspaceId = /** @type {number} */ (ctx.store.workspaceOf('folder', folder.id));
  if ('parent_id' in ctx.body || 'project_id' in ctx.body) moveFolder(ctx, folder);
  if ('name' in ctx.body) folder.name = requireName(ctx.body);
  const tree = ctx.store.folderTree(folder);
  ctx.broadcast(workspaceId, 'folder.updated', { folder: tree });
  return ok(tree, 'Folder updated.');
}

/** @param {Context} ctx @param {Rec} folder */
function duplicateFolder(ctx, folder) {
  const workspaceId = /** @type {number} */ (ctx.store.workspaceOf('folder', folder.id));
  // No parent_id: beside the source; null: the root of the source's project.
  const parentId = !('parent_id' in ctx.body) ? folder.parent_id ?? null : ctx.body.parent_id === null ? null : Number(ctx.body.parent_id);
  const projectId = parentId === null ? folder.project_id : reach(ctx, 'folder', parentId).record.project_id;
  if (parentId !== null && ctx.store.workspaceOf('folder', parentId) !== workspaceId) stop(fail(422, 'Folders copy within one workspace.'));
  if (parentId !== null) withinFolderDepth(ctx.store.folderDepth(parentId) + ctx.store.folderHeight(folder.id));
  const copy = ctx.store.copyFolder(folder.id, projectId, parentId, `${folder.name} Copy`);
  const tree = ctx.store.folderTree(copy);
  ctx.broadcast(workspaceId, 'folder.created', { folder: tree });
  return ok(tree, 'Folder duplicated.');
}

/** @param {Context} ctx @param {Rec} folder */
function deleteFolder(ctx, folder) {
  const workspaceId = /** @type {number} */ (ctx.store.workspaceOf('folder', folder.id));
  ctx.store.deleteFolder(folder.id);
  ctx.broadcast(workspaceId, 'folder.deleted', { folder: { id: folder.id, project_id: folder.project_id, parent_id: folder.parent_id } });
  return ok(null, 'Folder deleted.');
}

/** @param {Context} ctx @param {number} projectId @param {number | null} parentId */
function createFolder(ctx, projectId, parentId) {
  const { workspaceId } = reach(ctx, 'project', projectId);
  if (parentId !== null) withinFolderDepth(ctx.store.folderDepth(parentId) + 1);
  const folder = ctx.store.createFolder(projectId, parentId, requireName(ctx.body));
  const tree = ctx.store.folderTree(folder);
  ctx.broadcast(workspaceId, 'folder.created', { folder: tree });
  return ok(tree, 'Folder created.');
}

/** @param {Context} ctx @param {number} parentId @param {number} childId */
function childOf(ctx, parentId, childId) {
  const { record } = reach(ctx, 'folder', childId);
  if (record.parent_id !== parentId) stop(fail(404, 'No such folder.'));
  return record;
}

/** @param {Context} ctx @param {number} projectId @param {number} folderId */
function rootFolderOf(ctx, projectId, folderId) {
  const { record } = reach(ctx, 'folder', folderId);
  if (record.project_id !== projectId) stop(fail(404, 'No such folder.'));
  return record;
}

/** @param {Context} ctx @param {number} folderId @param {number} requestId */
function requestIn(ctx, folderId, requestId) {
  const { record, workspaceId } = reach(ctx, 'request', requestId);
  if (record.folder_id !== folderId) stop(fail(404, 'No such request in this folder.'));
  return { request: record, workspaceId };
}

/** @param {Context} ctx @param {number} requestId @param {number} exampleId */
function exampleOf(ctx, requestId, exampleId) {
  const { record, workspaceId } = reach(ctx, 'example', exampleId);
  if (record.request_id !== requestId) stop(fail(404, 'No such example for this request.'));
  return { example: record, workspaceId };
}

/** @type {Array<[string, string, (ctx: Context) => Reply]>} */
export const routes = [
  ['GET', '/userInfo', (ctx) => ok({ id: ctx.member.id, name: ctx.member.name, mobile: ctx.member.mobile, email: ctx.member.email })],

  // Workspaces
  ['GET', '/workspaces', (ctx) => ok(ctx.store.workspaceList(ctx.member.id))],
  ['POST', '/workspaces', (ctx) => {
    const workspace = ctx.store.createWorkspace(ctx.member.id, requireName(ctx.body));
    ctx.broadcast(workspace.id, 'workspace.created', { workspace: ctx.store.summary(workspace) });
    return ok(ctx.store.summary(workspace), 'Workspace created.');
  }],
  ['GET', '/workspaces/:workspaceId', (ctx) => {
    reachWorkspace(ctx, ctx.params.workspaceId);
    return ok(ctx.store.workspaceTree(ctx.params.workspaceId));
  }],
  ['PATCH', '/workspaces/:workspaceId', (ctx) => {
    const workspace = reachWorkspace(ctx, ctx.params.workspaceId, { ownerOnly: true });
    workspace.name = requireName(ctx.body);
    ctx.broadcast(workspace.id, 'workspace.updated', { workspace: ctx.store.summary(workspace) });
    return ok(ctx.store.summary(workspace), 'Workspace updated.');
  }],
  ['DELETE', '/workspaces/:workspaceId', (ctx) => {
    const workspace = reachWorkspace(ctx, ctx.params.workspaceId, { ownerOnly: true });
    ctx.broadcast(workspace.id, 'workspace.deleted', { workspace: { id: workspace.id } });
    ctx.store.deleteWorkspace(workspace.id);
    return ok(null, 'Workspace deleted.');
  }],

  // Projects
  ['POST', '/workspace/:workspaceId/projects', (ctx) => {
    reachWorkspace(ctx, ctx.params.workspaceId);
    const project = ctx.store.createProject(ctx.params.workspaceId, { ...checkedFields(ctx.body, 'project'), name: requireName(ctx.body) });
    const tree = ctx.store.projectTree(project);
    ctx.broadcast(project.workspace_id, 'project.created', { project: tree });
    return ok(tree, 'Project created.');
  }],
  ['PATCH', '/workspace/:workspaceId/projects/:projectId', (ctx) => {
    const { record: project, workspaceId } = reach(ctx, 'project', ctx.params.projectId);
    if (workspaceId !== ctx.params.workspaceId) stop(fail(404, 'No such project.'));
    Object.assign(project, checkedFields(ctx.body, 'project'));
    ctx.broadcast(workspaceId, 'project.updated', { project: { ...project } });
    return ok({ ...project }, 'Project updated.');
  }],
  ['DELETE', '/workspace/:workspaceId/projects/:projectId', (ctx) => {
    const { record: project, workspaceId } = reach(ctx, 'project', ctx.params.projectId);
    if (workspaceId !== ctx.params.workspaceId) stop(fail(404, 'No such project.'));
    ctx.store.deleteProject(project.id);
    ctx.broadcast(workspaceId, 'project.deleted', { project: { id: project.id } });
    return ok(null, 'Project deleted.');
  }],
  ['GET', '/workspace/:workspaceId/projects/:projectId/export', (ctx) => {
    const { record: project, workspaceId } = reach(ctx, 'project', ctx.params.projectId);
    if (workspaceId !== ctx.params.workspaceId) stop(fail(404, 'No such project.'));
    return ok(exportProject(ctx.store, project));
  }],
  ['POST', '/workspace/:workspaceId/import', (ctx) => {
    reachWorkspace(ctx, ctx.params.workspaceId);
    const problem = collectionProblem(ctx.body);
    if (problem) stop(fail(422, problem));
    const project = importCollection(ctx.store, ctx.params.workspaceId, ctx.body);
    ctx.broadcast(ctx.params.workspaceId, 'project.imported', { project: { id: project.id } });
    return ok(ctx.store.projectTree(project), 'Collection imported.');
  }],

  // Root folders
  ['POST', '/project/:projectId/folders', (ctx) => createFolder(ctx, ctx.params.projectId, null)],
  ['PATCH', '/project/:projectId/folders/:folderId', (ctx) => updateFolder(ctx, rootFolderOf(ctx, ctx.params.projectId, ctx.params.folderId))],
  ['DELETE', '/project/:projectId/folders/:folderId', (ctx) => deleteFolder(ctx, rootFolderOf(ctx, ctx.params.projectId, ctx.params.folderId))],
  ['POST', '/project/:projectId/folders/:folderId/duplicate', (ctx) => duplicateFolder(ctx, rootFolderOf(ctx, ctx.params.projectId, ctx.params.folderId))],

  // Child folders
  ['POST', '/folder/:folderId/children', (ctx) => {
    const { record: parent } = reach(ctx, 'folder', ctx.params.folderId);
    return createFolder(ctx, parent.project_id, parent.id);
  }],
  ['PATCH', '/folder/:folderId/children/:childId', (ctx) => updateFolder(ctx, childOf(ctx, ctx.params.folderId, ctx.params.childId))],
  ['DELETE', '/folder/:folderId/children/:childId', (ctx) => deleteFolder(ctx, childOf(ctx, ctx.params.folderId, ctx.params.childId))],
  ['POST', '/folder/:folderId/children/:childId/duplicate', (ctx) => duplicateFolder(ctx, childOf(ctx, ctx.params.folderId, ctx.params.childId))],

  // Requests
  ['POST', '/folder/:folderId/requests', (ctx) => {
    const { workspaceId } = reach(ctx, 'folder', ctx.params.folderId);
    const request = ctx.store.createRequest(ctx.params.folderId, { ...checkedFields(ctx.body, 'request'), name: requireName(ctx.body) });
    const tree = ctx.store.requestTree(request);
    ctx.broadcast(workspaceId, 'request.created', { request: tree });
    return ok(tree, 'Request created.');
  }],
  ['PATCH', '/folder/:folderId/requests/reorder', (ctx) => {
    const { workspaceId } = reach(ctx, 'folder', ctx.params.folderId);
    if (!Array.isArray(ctx.body.order)) stop(fail(422, 'The order field must be a list.'));
    const inFolder = ctx.store.requestsIn(ctx.params.folderId);
    // Ids of requests that just left the folder are passed over; a list far longer than the folder is no order of it.
    if (ctx.body.order.length > inFolder.length + MAX_STALE_ORDER_IDS) stop(fail(422, 'The order lists more requests than the folder holds.'));
    const held = new Set(inFolder.map((request) => request.id));
    const named = [...new Set(ctx.body.order.map(Number))].filter((id) => held.has(id));
    const placed = new Set(named);
    const rest = inFolder.filter((request) => !placed.has(request.id)).map((request) => request.id);
    [...named, ...rest].forEach((id, index) => {
      /** @type {Rec} */ (ctx.store.requests.get(id)).order = index;
    });
    const reorder = { folder_id: ctx.params.folderId, order: [...named, ...rest] };
    ctx.broadcast(workspaceId, 'requests.reordered', { reorder });
    return ok(reorder, 'Requests reordered.');
  }],
  ['PATCH', '/folder/:folderId/requests/:requestId', (ctx) => {
    const { request, workspaceId } = requestIn(ctx, ctx.params.folderId, ctx.params.requestId);
    const fields = checkedFields(ctx.body, 'request');
    if ('folder_id' in ctx.body) {
      const { record: destination, workspaceId: destinationWorkspace } = reach(ctx, 'folder', Number(ctx.body.folder_id));
      if (destinationWorkspace !== workspaceId) stop(fail(422, 'Requests move within one workspace.'));
      if (destination.id !== request.folder_id) {
        request.folder_id = destination.id;
        request.order = ctx.store.nextOrder(destination.id);
      }
    }
    Object.assign(request, fields, { updated_at: ctx.store.now() });
    const tree = ctx.store.requestTree(request);
    ctx.broadcast(workspaceId, 'request.updated', { request: tree });
    return ok(tree, 'Request updated.');
  }],
  ['DELETE', '/folder/:folderId/requests/:requestId', (ctx) => {
    const { request, workspaceId } = requestIn(ctx, ctx.params.folderId, ctx.params.requestId);
    ctx.store.deleteRequest(request.id);
    ctx.broadcast(workspaceId, 'request.deleted', { request: { id: request.id, folder_id: request.folder_id } });
    return ok(null, 'Request deleted.');
  }],
  ['POST', '/folder/:folderId/requests/:requestId/duplicate', (ctx) => {
    const { request, workspaceId } = requestIn(ctx, ctx.params.folderId, ctx.params.requestId);
    const folderId = ctx.body.folder_id === undefined || ctx.body.folder_id === null ? request.folder_id : Number(ctx.body.folder_id);
    if (reach(ctx, 'folder', folderId).workspaceId !== workspaceId) stop(fail(422, 'Requests copy within one workspace.'));
    const name = typeof ctx.body.name === 'string' && ctx.body.name.trim() ? ctx.body.name.trim() : `${request.name} Copy`;
    const tree = ctx.store.requestTree(ctx.store.copyRequest(request.id, folderId, name));
    ctx.broadcast(workspaceId, 'request.created', { request: tree });
    return ok(tree, 'Request duplicated.');
  }],

  // Examples
  ['GET', '/request/:requestId/examples/:exampleId', (ctx) => ok({ ...exampleOf(ctx, ctx.params.requestId, ctx.params.exampleId).example })],
  ['POST', '/request/:requestId/examples', (ctx) => {
    const { workspaceId } = reach(ctx, 'request', ctx.params.requestId);
    const example = ctx.store.createExample(ctx.params.requestId, { ...checkedFields(ctx.body, 'example'), name: requireName(ctx.body) });
    ctx.broadcast(workspaceId, 'example.created', { example: { ...example } });
    return ok({ ...example }, 'Example created.');
  }],
  ['PATCH', '/request/:requestId/examples/:exampleId', (ctx) => {
    const { example, workspaceId } = exampleOf(ctx, ctx.params.requestId, ctx.params.exampleId);
    const fields = checkedFields(ctx.body, 'example');
    if ('request_id' in ctx.body) {
      const destination = reach(ctx, 'request', Number(ctx.body.request_id));
      if (destination.workspaceId !== workspaceId) stop(fail(422, 'Examples move within one workspace.'));
      example.request_id = destination.record.id;
    }
    Object.assign(example, fields);
    ctx.broadcast(workspaceId, 'example.updated', { example: { ...example } });
    return ok({ ...example }, 'Example updated.');
  }],
  ['DELETE', '/request/:requestId/examples/:exampleId', (ctx) => {
    const { example, workspaceId } = exampleOf(ctx, ctx.params.requestId, ctx.params.exampleId);
    ctx.store.examples.delete(example.id);
    ctx.broadcast(workspaceId, 'example.deleted', { example: { id: example.id, request_id: example.request_id } });
    return ok(null, 'Example deleted.');
  }],
  ['POST', '/request/:requestId/examples/:exampleId/duplicate', (ctx) => {
    const { example, workspaceId } = exampleOf(ctx, ctx.params.requestId, ctx.params.exampleId);
    const requestId = ctx.body.request_id === undefined || ctx.body.request_id === null ? example.request_id : Number(ctx.body.request_id);
    if (reach(ctx, 'request', requestId).workspaceId !== workspaceId) stop(fail(422, 'Examples copy within one workspace.'));
    const name = typeof ctx.body.name === 'string' && ctx.body.name.trim() ? ctx.body.name.trim() : `${example.name} Copy`;
    const copy = ctx.store.copyExample(example.id, requestId, name);
    ctx.broadcast(workspaceId, 'example.created', { example: { ...copy } });
    return ok({ ...copy }, 'Example duplicated.');
  }],

  // Environment variables
  ['POST', '/project/:projectId/environments', (ctx) => {
    const { workspaceId } = reach(ctx, 'project', ctx.params.projectId);
    checkedFields(ctx.body, 'environment');
    const variable = ctx.store.createEnvironment(ctx.params.projectId, { name: requireName(ctx.body), value: String(ctx.body.value ?? '') });
    ctx.broadcast(workspaceId, 'environment.created', { environment: { ...variable } });
    return ok({ ...variable }, 'Variable created.');
  }],
  ['PATCH', '/project/:projectId/environments/:envId', (ctx) => {
    const { record: variable, workspaceId } = reach(ctx, 'environment', ctx.params.envId);
    if (variable.project_id !== ctx.params.projectId) stop(fail(404, 'No such variable.'));
    checkedFields(ctx.body, 'environment');
    if ('name' in ctx.body) variable.name = requireName(ctx.body);
    if ('value' in ctx.body) variable.value = String(ctx.body.value ?? '');
    ctx.broadcast(workspaceId, 'environment.updated', { environment: { ...variable } });
    return ok({ ...variable }, 'Variable updated.');
  }],
  ['DELETE', '/project/:projectId/environments/:envId', (ctx) => {
    const { record: variable, workspaceId } = reach(ctx, 'environment', ctx.params.envId);
    if (variable.project_id !== ctx.params.projectId) stop(fail(404, 'No such variable.'));
    ctx.store.environments.delete(variable.id);
    ctx.broadcast(workspaceId, 'environment.deleted', { environment: { id: variable.id, project_id: variable.project_id } });
    return ok(null, 'Variable deleted.');
  }],

  // Invitations
  ['GET', '/workspace/:workspaceId/invitations', (ctx) => {
    // Invitees' numbers are the owner's to see, not every member's.
    reachWorkspace(ctx, ctx.params.workspaceId, { ownerOnly: true });
    const sent = [...ctx.store.invitations.values()].filter((invitation) => invitation.workspace_id === ctx.params.workspaceId);
    return ok(sent.map((invitation) => sentInvitation(invitation, ctx.store)));
  }],
  ['POST', '/workspace/:workspaceId/invitations', (ctx) => {
    reachWorkspace(ctx, ctx.params.workspaceId, { ownerOnly: true });
    const mobile = requireName(ctx.body, 'mobile');
    const notMobile = mobileRefusal(mobile);
    if (notMobile) stop(notMobile);
    if (mobile === ctx.member.mobile) stop(fail(422, 'You cannot invite yourself.', { mobile: ['You cannot invite yourself.'] }));
    // A second open invitation would outlive the revoke of the first and let the number back in.
    const open = ctx.store.openInvitation(ctx.params.workspaceId, mobile);
    if (open) {
      const message = open.status === 'accepted' ? 'This number is already a member of the workspace.' : 'This number already has a pending invitation.';
      stop(fail(422, message, { mobile: [message] }));
    }
    const id = ctx.store.nextId('invitation');
    const invitation = { id, workspace_id: ctx.params.workspaceId, mobile, status: 'pending', created_at: ctx.store.now() };
    ctx.store.invitations.set(id, invitation);
    return ok(sentInvitation(invitation, ctx.store), 'Invitation sent.');
  }],
  ['DELETE', '/workspace/:workspaceId/invitations/:invitationId', (ctx) => {
    reachWorkspace(ctx, ctx.params.workspaceId, { ownerOnly: true });
    const invitation = ctx.store.invitations.get(ctx.params.invitationId);
    if (!invitation || invitation.workspace_id !== ctx.params.workspaceId) stop(fail(404, 'No such invitation.'));
    ctx.store.invitations.delete(invitation.id);
    const invitee = ctx.store.memberByMobile(invitation.mobile);
    if (invitee && !ctx.store.canAccess(invitee.id, invitation.workspace_id)) ctx.endAccess(invitation.workspace_id, invitee.id);
    return ok(null, 'Invitation removed.');
  }],
  ['GET', '/invitations', (ctx) => {
    const mine = [...ctx.store.invitations.values()].filter((invitation) => invitation.mobile === ctx.member.mobile);
    return ok(mine.map((invitation) => ({
      id: invitation.id,
      status: invitation.status,
      workspace: ctx.store.workspaces.get(invitation.workspace_id)?.name ?? '',
      created_at: invitation.created_at,
    })));
  }],
  ['PATCH', '/invitations/:invitationId', (ctx) => {
    const invitation = ctx.store.invitations.get(ctx.params.invitationId);
    if (!invitation || invitation.mobile !== ctx.member.mobile) stop(fail(404, 'No such invitation.'));
    if (ctx.body.status !== 'accepted' && ctx.body.status !== 'rejected') stop(fail(422, 'The status must be accepted or rejected.', { status: ['The status must be accepted or rejected.'] }));
    // An answer is final: a rejected invitation never turns into access later.
    if (invitation.status !== 'pending') stop(fail(422, `This invitation was already ${invitation.status}.`));
    invitation.status = ctx.body.status;
    return ok({ id: invitation.id, status: invitation.status }, 'Invitation answered.');
  }],

  ['POST', '/referrals', (ctx) => {
    checkedFields(ctx.body, 'referral');
    const submission = { mobile: requireName(ctx.body, 'mobile'), referral_code: String(ctx.body.referral_code ?? '') };
    ctx.store.referrals.push({ ...submission, member_id: ctx.member.id });
    return ok(submission, 'Thanks for telling us.');
  }],
  ['GET', '/appVersions', (ctx) => ok(ctx.store.appVersions)],
];
