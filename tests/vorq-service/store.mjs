// @ts-check
/**
 * In-memory records of the stand-in service. Records are kept flat (each
 * knows its parent by id) and the workspace tree is built on demand, the
 * way the service's replies nest it.
 */

/** @typedef {Record<string, any>} Rec */

/** How deep folders nest: deeper trees are refused, by an import as by a move. */
export const MAX_FOLDER_DEPTH = 64;

/** The maps of records keyed by their id. */
const RECORD_MAPS = /** @type {const} */ ([
  'members',
  'workspaces',
  'projects',
  'folders',
  'requests',
  'examples',
  'environments',
  'invitations',
]);

export class StandInStore {
  constructor() {
    /** @type {Map<string, number>} */
    this.counters = new Map();
    /** @type {Map<number, Rec>} */ this.members = new Map();
    /** @type {Map<string, number>} token to member id */ this.tokens = new Map();
    /** @type {Map<number, Rec>} */ this.workspaces = new Map();
    /** @type {Map<number, Rec>} */ this.projects = new Map();
    /** @type {Map<number, Rec>} */ this.folders = new Map();
    /** @type {Map<number, Rec>} */ this.requests = new Map();
    /** @type {Map<number, Rec>} */ this.examples = new Map();
    /** @type {Map<number, Rec>} */ this.environments = new Map();
    /** @type {Map<number, Rec>} */ this.invitations = new Map();
    /** @type {Rec[]} */ this.referrals = [];
    /** The published versions `/appVersions` lists; tests set them. @type {Rec[]} */
    this.appVersions = [];
  }

  /** Every record as plain JSON data, for the data file. */
  snapshot() {
    return {
      counters: Object.fromEntries(this.counters),
      tokens: Object.fromEntries(this.tokens),
      referrals: this.referrals,
      ...Object.fromEntries(RECORD_MAPS.map((name) => [name, [...this[name].values()]])),
    };
  }

  /**
   * An empty store whose ids continue this one's: records built in it are
   * taken over by `commit` only once all of them could be made.
   */
  stagingArea() {
    const staging = new StandInStore();
    staging.counters = new Map(this.counters);
    return staging;
  }

  /** Takes over the records and the id counters of a staging area. @param {StandInStore} staging */
  commit(staging) {
    for (const name of RECORD_MAPS) for (const [id, record] of staging[name]) this[name].set(id, record);
    this.counters = new Map(staging.counters);
  }

  /** Takes over the records of a snapshot. @param {Rec} snapshot */
  restore(snapshot) {
    this.counters = new Map(Object.entries(snapshot.counters ?? {}));
    this.tokens = new Map(Object.entries(snapshot.tokens ?? {}));
    this.referrals = [...(snapshot.referrals ?? [])];
    for (const name of RECORD_MAPS) this[name] = new Map((snapshot[name] ?? []).map((/** @type {Rec} */ record) => [record.id, record]));
  }

  /** @param {string} kind */
  nextId(kind) {
    const id = (this.counters.get(kind) ?? 0) + 1;
    this.counters.set(kind, id);
    return id;
  }

  now() {
    return new Date().toISOString();
  }

  // Members and sessions -------------------------------------------------

  /** @param {string} mobile */
  memberByMobile(mobile) {
    for (const member of this.members.values()) if (member.mobile === mobile) return member;
    return undefined;
  }

  /** Creates a member with a first workspace of their own. @param {string} mobile */
  createMember(mobile) {
    const id = this.nextId('member');
    const member = { id, name: `Member ${id}`, mobile, email: null, referral_code: `REF${1000 + id}`, created_at: this.now() };
    this.members.set(id, member);
    this.createWorkspace(id, 'My Workspace');
    return member;
  }

  /** @param {number} memberId */
  issueToken(memberId) {
    const token = `${memberId}|${crypto.randomUUID().replaceAll('-', '')}`;
    this.tokens.set(token, memberId);
    return token;
  }

  /** @param {string} token */
  memberForToken(token) {
    const id = this.tokens.get(token);
    return id === undefined ? undefined : this.members.get(id);
  }

  // Workspaces -----------------------------------------------------------

  /** @param {number} ownerId @param {string} name */
  createWorkspace(ownerId, name) {
    const id = this.nextId('workspace');
    const slug = `${String(name).toLowerCase().replace(/[^a-z0-9]+/g, '-').replace(/^-|-$/g, '') || 'workspace'}-${id}`;
    const workspace = { id, slug, name, owner_id: ownerId, created_at: this.now() };
    this.workspaces.set(id, workspace);
    return workspace;
  }

  /** @param {Rec} workspace */
  summary(workspace) {
    return { id: workspace.id, slug: workspace.slug, name: workspace.name, created_at: workspace.created_at };
  }

  /** Whether the member owns the workspace or accepted an invitation to it. @param {number} memberId @param {number} workspaceId */
  canAccess(memberId, workspaceId) {
    const workspace = this.workspaces.get(workspaceId);
    if (!workspace) return false;
    if (workspace.owner_id === memberId) return true;
    const member = this.members.get(memberId);
    return [...this.invitations.values()].some(
      (invitation) =>
        invitation.workspace_id === workspaceId && invitation.mobile === member?.mobile && invitation.status === 'accepted',
    );
  }

  /** The pending or accepted invitation of a number to a workspace, if any. @param {number} workspaceId @param {string} mobile */
  openInvitation(workspaceId, mobile) {
    for (const invitation of this.invitations.values()) {
      if (invitation.workspace_id === workspaceId && invitation.mobile === mobile && invitation.status !== 'rejected') return invitation;
    }
    return undefined;
  }

  /** @param {number} memberId */
  workspaceList(memberId) {
    const own = [...this.workspaces.values()].filter((workspace) => workspace.owner_id === memberId);
    const invited = [...this.workspaces.values()].filter(
      (workspace) => workspace.owner_id !== memberId && this.canAccess(memberId, workspace.id),
    );
    return { workspaces: own.map((w) => this.summary(w)), invited_workspaces: invited.map((w) => this.summary(w)) };
  }

  /** @param {number} workspaceId */
  deleteWorkspace(workspaceId) {
    for (const project of this.projectsOf(workspaceId)) this.deleteProject(project.id);
    for (const [id, invitation] of this.invitations) if (invitation.workspace_id === workspaceId) this.invitations.delete(id);
    this.workspaces.delete(workspaceId);
  }

  // Tree ------------------------------------------------------------------

  /** @param {number} workspaceId */
  projectsOf(workspaceId) {
    return [...this.projects.values()].filter((project) => project.workspace_id === workspaceId);
  }

  /** @param {number} projectId @param {number | null} parentId */
  foldersIn(projectId, parentId) {
    return [...this.folders.values()].filter(
      (folder) => folder.project_id === projectId && (folder.parent_id ?? null) === parentId,
    );
  }

  /** @param {number} folderId */
  requestsIn(folderId) {
    return [...this.requests.values()]
      .filter((request) => request.folder_id === folderId)
      .sort((a, b) => a.order - b.order || a.id - b.id);
  }

  /** @param {number} requestId */
  examplesOf(requestId) {
    return [...this.examples.values()].filter((example) => example.request_id === requestId);
  }

  /** @param {number} projectId */
  environmentsOf(projectId) {
    return [...this.environments.values()].filter((variable) => variable.project_id === projectId);
  }

  /** @param {Rec} request */
  requestTree(request) {
    return { ...request, examples: this.examplesOf(request.id).map((example) => ({ ...example })) };
  }

  /** @param {Rec} folder @returns {Rec} */
  folderTree(folder) {
    return {
      ...folder,
      children: this.foldersIn(folder.project_id, folder.id).map((child) => this.folderTree(child)),
      requests: this.requestsIn(folder.id).map((request) => this.requestTree(request)),
    };
  }

  /** @param {Rec} project */
  projectTree(project) {
    return {
      ...project,
      environments: this.environmentsOf(project.id).map((variable) => ({ ...variable })),
      folders: this.foldersIn(project.id, null).map((folder) => this.folderTree(folder)),
    };
  }

  /** @param {number} workspaceId */
  workspaceTree(workspaceId) {
    const workspace = /** @type {Rec} */ (this.workspaces.get(workspaceId));
    return { ...this.summary(workspace), projects: this.projectsOf(workspaceId).map((p) => this.projectTree(p)) };
  }

  /** The workspace a record belongs to. @param {'project'|'folder'|'request'|'example'|'environment'} kind @param {number} id @returns {number | undefined} */
  workspaceOf(kind, id) {
    switch (kind) {
      case 'project':
        return this.projects.get(id)?.workspace_id;
      case 'folder': {
        const folder = this.folders.get(id);
        return folder ? this.workspaceOf('project', folder.project_id) : undefined;
      }
      case 'request': {
        const request = this.requests.get(id);
        return request ? this.workspaceOf('folder', request.folder_id) : undefined;
      }
      case 'example': {
        const example = this.examples.get(id);
        return example ? this.workspaceOf('request', example.request_id) : undefined;
      }
      case 'environment': {
        const variable = this.environments.get(id);
        return variable ? this.workspaceOf('project', variable.project_id) : undefined;
      }
    }
  }

  // Records ---------------------------------------------------------------

  /** @param {number} workspaceId @param {Rec} fields */
  createProject(workspaceId, fields) {
    const id = this.nextId('project');
    const project = { id, workspace_id: workspaceId, name: fields.name ?? 'New Project', color: fields.color ?? '', created_at: this.now() };
    this.projects.set(id, project);
    return project;
  }

  /** @param {number} projectId */
  deleteProject(projectId) {
    for (const folder of this.foldersIn(projectId, null)) this.deleteFolder(folder.id);
    for (const variable of this.environmentsOf(projectId)) this.environments.delete(variable.id);
    this.projects.delete(projectId);
  }

  /** @param {number} projectId @param {number | null} parentId @param {string} name */
  createFolder(projectId, parentId, name) {
    const id = this.nextId('folder');
    const folder = { id, project_id: projectId, parent_id: parentId, name, created_at: this.now() };
    this.folders.set(id, folder);
    return folder;
  }

  /** @param {number} folderId */
  deleteFolder(folderId) {
    const folder = this.folders.get(folderId);
    if (!folder) return;
    for (const child of this.foldersIn(folder.project_id, folderId)) this.deleteFolder(child.id);
    for (const request of this.requestsIn(folderId)) this.deleteRequest(request.id);
    this.folders.delete(folderId);
  }

  /** Whether `folderId` is `ancestorId` or lies inside it. @param {number} ancestorId @param {number | null} folderId */
  isWithin(ancestorId, folderId) {
    let current = folderId;
    while (current !== null && current !== undefined) {
      if (current === ancestorId) return true;
      current = this.folders.get(current)?.parent_id ?? null;
    }
    return false;
  }

  /** How many folders deep a folder sits: 1 at a project's root. @param {number} folderId */
  folderDepth(folderId) {
    let depth = 0;
    for (let current = this.folders.get(folderId); current; current = this.folders.get(current.parent_id)) depth += 1;
    return depth;
  }

  /** How many folder levels a folder holds, itself included. @param {number} folderId */
  folderHeight(folderId) {
    let height = 0;
    let level = [folderId];
    while (level.length > 0) {
      height += 1;
      const parents = new Set(level);
      level = [...this.folders.values()].filter((folder) => parents.has(folder.parent_id)).map((folder) => folder.id);
    }
    return height;
  }

  /** Moves a folder with everything inside it to another project. @param {number} folderId @param {number} projectId */
  setProjectDeep(folderId, projectId) {
    const folder = /** @type {Rec} */ (this.folders.get(folderId));
    const oldProject = folder.project_id;
    folder.project_id = projectId;
    for (const child of this.foldersIn(oldProject, folderId)) this.setProjectDeep(child.id, projectId);
  }

  /** A folder with its requests and sub-folders as they are now. @param {number} folderId @returns {{ folder: Rec, requestIds: number[], children: any[] }} */
  folderSnapshot(folderId) {
    const folder = /** @type {Rec} */ (this.folders.get(folderId));
    return {
      folder,
      requestIds: this.requestsIn(folderId).map((request) => request.id),
      children: this.foldersIn(folder.project_id, folderId).map((child) => this.folderSnapshot(child.id)),
    };
  }

  /**
   * Copies a folder with everything inside it. The source is read in full
   * before the first copy is made, so a copy placed inside the source (a
   * paste into its own sub-folder) is not copied again.
   * @param {number} folderId @param {number} projectId @param {number | null} parentId @param {string} name @returns {Rec}
   */
  copyFolder(folderId, projectId, parentId, name) {
    return this.copySnapshot(this.folderSnapshot(folderId), projectId, parentId, name);
  }

  /** @param {{ folder: Rec, requestIds: number[], children: any[] }} snapshot @param {number} projectId @param {number | null} parentId @param {string} name @returns {Rec} */
  copySnapshot(snapshot, projectId, parentId, name) {
    const copy = this.createFolder(projectId, parentId, name);
    for (const requestId of snapshot.requestIds) this.copyRequest(requestId, copy.id, /** @type {Rec} */ (this.requests.get(requestId)).name);
    for (const child of snapshot.children) this.copySnapshot(child, projectId, copy.id, child.folder.name);
    return copy;
  }

  /** @param {number} folderId */
  nextOrder(folderId) {
    const requests = this.requestsIn(folderId);
    return requests.length === 0 ? 0 : Math.max(...requests.map((request) => Number(request.order) || 0)) + 1;
  }

  /** @param {number} folderId @param {Rec} fields */
  createRequest(folderId, fields) {
    const id = this.nextId('request');
    const request = {
      id,
      folder_id: folderId,
      name: fields.name ?? 'New Request',
      method: fields.method ?? 'GET',
      url: fields.url ?? '',
      params: fields.params ?? '[]',
      headers: fields.headers ?? '[]',
      body_type: fields.body_type ?? 'none',
      body: fields.body ?? '',
      auth_type: fields.auth_type ?? '',
      auth: fields.auth ?? '',
      auth_send: fields.auth_send ?? '',
      order: this.nextOrder(folderId),
      created_at: this.now(),
      updated_at: this.now(),
    };
    this.requests.set(id, request);
    return request;
  }

  /** @param {number} requestId */
  deleteRequest(requestId) {
    for (const example of this.examplesOf(requestId)) this.examples.delete(example.id);
    this.requests.delete(requestId);
  }

  /** @param {number} requestId @param {number} folderId @param {string} name */
  copyRequest(requestId, folderId, name) {
    const { id: _id, folder_id: _folder, order: _order, created_at: _c, updated_at: _u, ...fields } =
      /** @type {Rec} */ (this.requests.get(requestId));
    const copy = this.createRequest(folderId, { ...fields, name });
    for (const example of this.examplesOf(requestId)) this.copyExample(example.id, copy.id, example.name);
    return copy;
  }

  /** @param {number} requestId @param {Rec} fields */
  createExample(requestId, fields) {
    const id = this.nextId('example');
    const example = {
      id,
      request_id: requestId,
      name: fields.name ?? 'New Example',
      method: fields.method ?? 'GET',
      url: fields.url ?? '',
      params: fields.params ?? '[]',
      headers: fields.headers ?? '[]',
      body_type: fields.body_type ?? 'none',
      body: fields.body ?? '',
      response: fields.response ?? '',
      response_info: fields.response_info ?? '',
      status: fields.status ?? statusOfInfo(fields.response_info),
      created_at: this.now(),
    };
    this.examples.set(id, example);
    return example;
  }

  /** @param {number} exampleId @param {number} requestId @param {string} name */
  copyExample(exampleId, requestId, name) {
    const { id: _id, request_id: _r, created_at: _c, ...fields } = /** @type {Rec} */ (this.examples.get(exampleId));
    return this.createExample(requestId, { ...fields, name });
  }

  /** @param {number} projectId @param {Rec} fields */
  createEnvironment(projectId, fields) {
    const id = this.nextId('environment');
    const variable = { id, project_id: projectId, name: fields.name ?? '', value: fields.value ?? '' };
    this.environments.set(id, variable);
    return variable;
  }
}

/** The status code written in a stored response info, or null. @param {unknown} info */
function statusOfInfo(info) {
  try {
    const parsed = typeof info === 'string' ? JSON.parse(info) : info;
    const status = Number(parsed?.status);
    return Number.isInteger(status) && status > 0 ? String(status) : null;
  } catch {
    return null;
  }
}
