// @ts-check
/**
 * Collection documents in and out of the stand-in's records:
 * an import becomes one project, an export writes a project back out.
 */

import { MAX_BODY_DEPTH, nestedDeeperThan } from './shapes.mjs';
import { MAX_FOLDER_DEPTH } from './store.mjs';

/** @typedef {Record<string, any>} Rec */
/** @typedef {import('./store.mjs').StandInStore} StandInStore */

/** How many folders and requests one import may hold: the records are searched by scanning, so far more would stall every call. */
export const MAX_IMPORT_ITEMS = 10_000;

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

/** Raw body languages by the body type that keeps them; any other language is plain text. */
const RAW_TYPES = /** @type {Record<string, string>} */ ({ json: 'json', xml: 'xml' });

/** @param {unknown} value */
function isObject(value) {
  return value !== null && typeof value === 'object' && !Array.isArray(value);
}

/**
 * A GraphQL body as the JSON it is sent as. The variables text goes in as
 * written, so `{{name}}` references in it still resolve when it is sent.
 * @param {Rec} graphql
 */
function graphqlBody(graphql) {
  const variables = typeof graphql.variables === 'string' ? graphql.variables.trim() : JSON.stringify(graphql.variables ?? {});
  return `{\n  "query": ${JSON.stringify(String(graphql.query ?? ''))},\n  "variables": ${variables || '{}'}\n}`;
}

/**
 * The body type and text a request record keeps of a collection body. A
 * file body keeps its text when the collection carries it; a body that only
 * names a file on another machine has nothing a record can send.
 * @param {Rec} body
 */
function bodyFields(body) {
  switch (body.mode) {
    case 'raw': {
      const language = body.options?.raw?.language;
      const type = typeof language === 'string' ? RAW_TYPES[language.toLowerCase()] ?? 'text' : 'json';
      return { body_type: type, body: String(body.raw ?? '') };
    }
    case 'urlencoded':
      return { body_type: 'form_url_encoded', body: rowsText(body.urlencoded) };
    case 'formdata':
      return { body_type: 'multipart_form', body: rowsText(body.formdata) };
    case 'graphql':
      return isObject(body.graphql) ? { body_type: 'json', body: graphqlBody(body.graphql) } : { body_type: 'none', body: '' };
    case 'file':
      return typeof body.file?.content === 'string' ? { body_type: 'text', body: body.file.content } : { body_type: 'none', body: '' };
    default:
      return { body_type: 'none', body: '' };
  }
}

/** @param {unknown} name @param {Rec | string} request */
function requestFields(name, request) {
  // A request may be written as its URL alone.
  if (typeof request === 'string') request = { method: 'GET', url: request };
  const url = typeof request.url === 'string' ? request.url : String(request.url?.raw ?? '');
  /** @type {Rec} */
  const fields = {
    name: String(name ?? 'Request'),
    method: String(request.method ?? 'GET').toUpperCase(),
    url,
    params: rowsText(typeof request.url === 'object' ? request.url?.query : undefined),
    headers: rowsText(request.header),
    ...(isObject(request.body) && request.body.disabled !== true ? bodyFields(request.body) : { body_type: 'none', body: '' }),
  };
  const auth = request.auth;
  if (auth && typeof auth === 'object' && AUTH_TYPES[auth.type]) {
    Object.assign(fields, { auth_type: AUTH_TYPES[auth.type], auth: JSON.stringify(auth), auth_send: 'header' });
  }
  return fields;
}

/** @param {unknown} value */
function variableText(value) {
  if (value === undefined || value === null) return '';
  return typeof value === 'object' ? JSON.stringify(value) : String(value);
}

/**
 * Why a document is not a collection this service imports, or null when it
 * is one. Formats the import dialog names as unsupported get their own word.
 * @param {unknown} doc
 */
export function collectionProblem(doc) {
  if (!isObject(doc)) return 'The collection must be a JSON object.';
  const rec = /** @type {Rec} */ (doc);
  if ('openapi' in rec || 'swagger' in rec) return 'OpenAPI documents are not supported: import a Zadarev v2.1 collection.';
  if (rec._type === 'export' || '__export_format' in rec) return 'Insomnia exports are not supported: import a Zadarev v2.1 collection.';
  const schema = isObject(rec.info) && typeof rec.info.schema === 'string' ? rec.info.schema : '';
  const v1 = /\/v1(\.\d+)*\//.test(schema) || (!isObject(rec.info) && ['requests', 'folders', 'order'].some((key) => Array.isArray(rec[key])));
  if (v1) return 'This collection uses the v1 format: export it again as Zadarev v2.1.';
  if (!isObject(rec.info) || !Array.isArray(rec.item)) return 'This is not a Zadarev v2.1 collection: it needs "info" and an "item" list.';
  return sizeProblem(rec);
}

/**
 * Why a collection is too deep or too large to keep, or null. Walks
 * without recursion, as a document may nest folders without end, and
 * counts every entry of every item list (a folder, a request or anything
 * else) without copying a list, as one list may hold millions.
 * @param {Rec} doc
 */
function sizeProblem(doc) {
  const tooDeep = `A request or setting in the collection nests values more than ${MAX_BODY_DEPTH} levels deep.`;
  const { item: items, ...details } = doc;
  if (nestedDeeperThan(details, MAX_BODY_DEPTH)) return tooDeep;
  /** @type {Array<{ list: unknown[], depth: number }>} */
  const lists = [{ list: /** @type {unknown[]} */ (items), depth: 1 }];
  let count = 0;
  while (lists.length > 0) {
    const { list, depth } = /** @type {{ list: unknown[], depth: number }} */ (lists.pop());
    count += list.length;
    if (count > MAX_IMPORT_ITEMS) return `The collection holds more than ${MAX_IMPORT_ITEMS.toLocaleString('en')} folders and requests; split it and import the parts.`;
    for (const entry of list) {
      if (!isObject(entry)) continue;
      const { item: children, ...fields } = /** @type {Rec} */ (entry);
      if (nestedDeeperThan(fields, MAX_BODY_DEPTH)) return tooDeep;
      if (!Array.isArray(children)) continue;
      if (depth > MAX_FOLDER_DEPTH) return `The collection nests folders more than ${MAX_FOLDER_DEPTH} levels deep; move the deepest ones up and import it again.`;
      lists.push({ list: children, depth: depth + 1 });
    }
  }
  return null;
}

/**
 * Creates a project from a collection document that `collectionProblem`
 * accepted; items outside any folder land in a root folder "Requests", the
 * collection's enabled variables become the project's variables. The
 * records are built apart and kept only once all of them are made.
 * @param {StandInStore} store @param {number} workspaceId @param {Rec} doc
 */
export function importCollection(store, workspaceId, doc) {
  const staging = store.stagingArea();
  const project = buildProject(staging, workspaceId, doc);
  store.commit(staging);
  return project;
}

/** @param {StandInStore} store @param {number} workspaceId @param {Rec} doc */
function buildProject(store, workspaceId, doc) {
  const project = store.createProject(workspaceId, { name: String(doc.info?.name ?? 'Imported collection') });
  for (const variable of Array.isArray(doc.variable) ? doc.variable : []) {
    if (!isObject(variable) || variable.disabled === true) continue;
    const name = typeof variable.key === 'string' ? variable.key.trim() : '';
    if (name) store.createEnvironment(project.id, { name, value: variableText(variable.value) });
  }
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
      } else if (isObject(entry.request) || typeof entry.request === 'string') {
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
  const language = { json: 'json', xml: 'xml', text: 'text' }[/** @type {string} */ (request.body_type)];
  if (language) out.body = { mode: 'raw', raw: request.body, options: { raw: { language } } };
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
