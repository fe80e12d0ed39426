// @ts-check
/**
 * Collection documents in and out of the stand-in's records:
 * an import becomes one project, an export writes a project back out.
 */

/** @typedef {Record<string, any>} Rec */
/** @typedef {import('./store.mjs').StandInStore} StandInStore */

const AUTH_TYPES = /** @type {Record<string, string>} */ ({ bearer: 'bearer_token', basic: 'basic_auth', apikey: 'api_key' });

/** @param {unknown} list */
function rowsText(list) {
  if (!Array.isArray(list)) return '[]';
  const rows = list
    .filter((row) => row && typeof row === 'object')
    .map((row, index) => ({
      key: String(row.key ?? ''),
      value: String(row.value ?? row.src ?? ''),
      ...(row.type === 'file' ? { type: 'file' } : {}),
      disabled: row.disabled === true,
      order: index + 1,
      status: row.disabled === true ? 0 : 1,
    }));
  return JSON.stringify(rows);
}

/** @param {Rec} request */
function requestFields(name, request) {
  const url = typeof request.url === 'string' ? request.url : String(request.url?.raw ?? '');
  const body = request.body ?? {};
  /** @type {Rec} */
  const fields = {
    name: String(name ?? 'Request'),
    method: String(request.method ?? 'GET').toUpperCase(),
    url,
    params: rowsText(typeof request.url === 'object' ? request.url?.query : undefined),
    headers: rowsText(request.header),
    body_type: 'none',
    body: '',
  };
  if (body.mode === 'raw') Object.assign(fields, { body_type: 'json', body: String(body.raw ?? '') });
  if (body.mode === 'urlencoded') Object.assign(fields, { body_type: 'form_url_encoded', body: rowsText(body.urlencoded) });
  if (body.mode === 'formdata') Object.assign(fields, { body_type: 'multipart_form', body: rowsText(body.formdata) });
  const auth = request.auth;
  if (auth && typeof auth === 'object' && AUTH_TYPES[auth.type]) {
    Object.assign(fields, { auth_type: AUTH_TYPES[auth.type], auth: JSON.stringify(auth), auth_send: 'header' });
  }
  return fields;
}

/**
 * Creates a project from a collection document; items outside any folder
 * land in a root folder "Requests".
 * @param {StandInStore} store @param {number} workspaceId @param {Rec} doc
 */
export function importCollection(store, workspaceId, doc) {
  const project = store.createProject(workspaceId, { name: String(doc.info?.name ?? 'Imported collection') });
  /** @type {Rec | undefined} */
  let looseFolder;
  /** @param {unknown[]} items @param {number | null} parentId */
  const walk = (items, parentId) => {
    for (const item of items) {
      if (!item || typeof item !== 'object') continue;
      const entry = /** @type {Rec} */ (item);
      if (Array.isArray(entry.item)) {
        const folder = store.createFolder(project.id, parentId, String(entry.name ?? 'Folder'));
        walk(entry.item, folder.id);
      } else if (entry.request && typeof entry.request === 'object') {
        let folderId = parentId;
        if (folderId === null) {
          looseFolder ??= store.createFolder(project.id, null, 'Requests');
          folderId = looseFolder.id;
        }
        store.createRequest(folderId, requestFields(entry.name, entry.request));
      }
    }
  };
  walk(Array.isArray(doc.item) ? doc.item : [], null);
  return project;
}

/** @param {string} text */
function parsedRows(text) {
  try {
    const rows = JSON.parse(text);
    return Array.isArray(rows) ? rows : [];
  } catch {
    return [];
  }
}

/** @param {Rec} request */
function exportRequest(request) {
  /** @type {Rec} */
  const out = {
    method: request.method,
    header: parsedRows(request.headers).map((row) => ({ key: row.key, value: row.value, disabled: row.disabled === true })),
    url: { raw: request.url },
  };
  if (request.body_type === 'json') out.body = { mode: 'raw', raw: request.body };
  return { name: request.name, request: out };
}

/** @param {StandInStore} store @param {Rec} folder @returns {Rec} */
function exportFolder(store, folder) {
  return {
    name: folder.name,
    item: [
      ...store.foldersIn(folder.project_id, folder.id).map((child) => exportFolder(store, child)),
      ...store.requestsIn(folder.id).map(exportRequest),
    ],
  };
}

/** @param {StandInStore} store @param {Rec} project */
export function exportProject(store, project) {
  return {
    info: { name: project.name },
    item: store.foldersIn(project.id, null).map((folder) => exportFolder(store, folder)),
    variable: store.environmentsOf(project.id).map((variable) => ({ key: variable.name, value: variable.value })),
  };
}
