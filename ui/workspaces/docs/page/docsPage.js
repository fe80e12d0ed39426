// The documentation page's own script. Every text from the data is placed as
// text (textContent, attribute values), never parsed as markup; only the
// highlighter writes markup, and it escapes the text first.
let globalBearerToken = '';

const METHOD_COLORS = { GET: 'var(--m-get)', PUT: 'var(--m-put)', DELETE: 'var(--m-delete)' };
const BODY_METHODS = ['POST', 'PUT', 'PATCH'];
const ICON_PATHS = {
  lock: 'M6 10V7a6 6 0 0 1 12 0v3M5 10h14v11H5z',
  key: 'M15 7a4 4 0 1 1-3.9 4.9L4 19v2h3v-2h2v-2h2l1.1-1.1A4 4 0 0 1 15 7z',
  info: 'M12 22a10 10 0 1 0 0-20 10 10 0 0 0 0 20zM12 16v-5M12 8h.01',
};

function el(tag, className, text) {
  const node = document.createElement(tag);
  if (className) node.className = className;
  if (text !== undefined) node.textContent = text;
  return node;
}

function icon(name) {
  const ns = 'http://www.w3.org/2000/svg';
  const svg = document.createElementNS(ns, 'svg');
  svg.setAttribute('viewBox', '0 0 24 24');
  svg.setAttribute('fill', 'none');
  svg.setAttribute('stroke', 'currentColor');
  svg.setAttribute('stroke-width', '2');
  svg.setAttribute('stroke-linecap', 'round');
  svg.setAttribute('stroke-linejoin', 'round');
  svg.setAttribute('aria-hidden', 'true');
  const path = document.createElementNS(ns, 'path');
  path.setAttribute('d', ICON_PATHS[name]);
  svg.appendChild(path);
  return svg;
}

// A method names a class only through its letters.
function methodClass(method) {
  return String(method).replace(/[^A-Za-z]/g, '');
}

function methodPill(method) {
  const pill = el('span', 'm-pill', method);
  const name = methodClass(method);
  if (name) pill.classList.add(name);
  return pill;
}

// The path as text, each {{name}} in its own highlighted element.
function pathNodes(path) {
  const fragment = document.createDocumentFragment();
  let last = 0;
  for (const match of String(path).matchAll(/\{\{[^{}]*\}\}/g)) {
    if (match.index > last) fragment.appendChild(document.createTextNode(path.slice(last, match.index)));
    fragment.appendChild(el('span', 'path-var', match[0]));
    last = match.index + match[0].length;
  }
  if (last < path.length) fragment.appendChild(document.createTextNode(path.slice(last)));
  return fragment;
}

function findEndpoint(id) {
  for (const section of vorqMockData.sections) {
    for (const endpoint of section.endpoints) if (endpoint.id === id) return endpoint;
  }
  return null;
}

function renderVorqDocs(data) {
  document.title = data.title + ' - Vorq Engine';
  document.getElementById('project-title').textContent = data.title;
  document.getElementById('doc-main-title').textContent = data.title;
  document.getElementById('project-version').textContent = data.version;
  document.getElementById('land-config-tag').textContent = data.landingConfig.heroTag;
  document.getElementById('land-config-title').textContent = data.landingConfig.heroTitle;
  document.getElementById('land-config-desc').textContent = data.landingConfig.heroDescription;

  const grid = document.getElementById('land-config-grid');
  grid.replaceChildren();
  for (const card of data.landingConfig.envConfigCards) {
    const node = el('div', 'env-card');
    const label = el('div', 'env-card-label');
    label.append(icon('info'), el('span', '', card.label));
    node.append(label, el('div', 'env-card-value', card.value), el('div', 'env-card-desc', card.desc));
    grid.appendChild(node);
  }

  const tree = document.getElementById('sidebar-dynamic-tree');
  const wrapper = document.getElementById('swagger-sections-wrapper');
  tree.replaceChildren();
  wrapper.replaceChildren();
  const pending = [];
  for (const section of data.sections) {
    tree.appendChild(el('div', 'tree-group', section.groupName));
    const links = el('div', 'tree-links');
    tree.appendChild(links);
    const block = el('section', 'sw-section');
    block.appendChild(el('div', 'sw-section-tag', section.groupName));
    wrapper.appendChild(block);
    for (const endpoint of section.endpoints) pending.push({ links, block, endpoint });
  }
  startDrawingEndpoints(pending);
}

// Thousands of endpoints would hold the first frame for seconds: the first
// screenful is drawn at once, the rest in short slices after it. Anything
// that needs every card (filtering, a jump to a card) draws the rest first.
const FIRST_SLICE = 60;
const LATER_SLICE = 150;
let undrawn = [];
let drawTimer = null;

function drawEndpoints(count) {
  for (const { links, block, endpoint } of undrawn.splice(0, count)) {
    links.appendChild(sidebarLink(endpoint));
    block.appendChild(endpointCard(endpoint));
  }
}

function startDrawingEndpoints(pending) {
  clearTimeout(drawTimer);
  undrawn = pending;
  drawEndpoints(FIRST_SLICE);
  const drawLater = () => {
    drawEndpoints(LATER_SLICE);
    drawTimer = undrawn.length > 0 ? setTimeout(drawLater, 0) : null;
  };
  if (undrawn.length > 0) drawTimer = setTimeout(drawLater, 0);
}

function drawAllEndpoints() {
  clearTimeout(drawTimer);
  drawTimer = null;
  drawEndpoints(undrawn.length);
}

function sidebarLink(endpoint) {
  const link = el('button', 'side-link');
  link.type = 'button';
  link.id = 'sidebar-link-' + endpoint.id;
  link.append(methodPill(endpoint.method), el('span', 'side-path', endpoint.path));
  link.addEventListener('click', () => scrollToAndExpand(endpoint.id));
  return link;
}

function endpointCard(endpoint) {
  const id = endpoint.id;
  const card = el('div', 'sw-item');
  card.id = 'endpoint-card-' + id;
  const methodName = methodClass(endpoint.method);
  if (methodName) card.classList.add(methodName);

  const head = el('div', 'sw-head');
  const path = el('span', 'sw-path');
  path.appendChild(pathNodes(endpoint.path));
  head.append(methodPill(endpoint.method), path, el('span', 'sw-summary', endpoint.summary));
  head.addEventListener('click', (event) => toggleAccordion(id, event));

  // The body is drawn when the card first opens: a thousand closed cards
  // then cost only their headers.
  const content = el('div', 'sw-content');
  content.id = 'sw-content-' + id;
  card.append(head, content);
  return card;
}

function ensureCardBody(id) {
  const content = document.getElementById('sw-content-' + id);
  if (content.childElementCount > 0) return;
  const endpoint = findEndpoint(id);
  content.appendChild(el('p', 'sw-desc', endpoint.description));

  const bar = el('div', 'sw-bar');
  const tryButton = el('button', 'btn', 'Try it out');
  tryButton.type = 'button';
  tryButton.id = 'btn-try-' + id;
  tryButton.addEventListener('click', (event) => toggleTryItOut(id, event));
  bar.append(el('h4', '', 'Parameters Specifications'), tryButton);
  content.appendChild(bar);
  content.appendChild(parameterTable(endpoint));

  const exec = el('button', 'btn btn-accent btn-exec', 'Execute Request Node');
  exec.type = 'button';
  exec.id = 'btn-exec-' + id;
  exec.hidden = true;
  exec.addEventListener('click', () => executeTestRequest(id));
  content.appendChild(exec);

  const requestBox = codeBox('REQUEST PAYLOAD JSON');
  const requestPre = el('pre');
  requestPre.id = 'pre-req-' + id;
  requestBox.appendChild(requestPre);
  if (endpoint.requestExample === null || endpoint.requestExample === undefined) {
    requestPre.textContent = '// No body payload data mapping required';
  } else {
    requestPre.innerHTML = highlightJson(endpoint.requestExample);
    const editor = el('textarea');
    editor.id = 'editor-req-' + id;
    editor.spellcheck = false;
    editor.hidden = true;
    editor.value = JSON.stringify(endpoint.requestExample, null, 2);
    requestBox.appendChild(editor);
  }
  content.appendChild(requestBox);

  const responseBox = codeBox('LIVE SERVER TRANSACTION RESPONSE');
  const status = el('span', 'res-status');
  status.id = 'res-status-' + id;
  responseBox.firstChild.appendChild(status);
  const responsePre = el('pre');
  responsePre.id = 'pre-res-' + id;
  if (endpoint.responseExample === null || endpoint.responseExample === undefined) {
    responsePre.textContent = '// Execute request node interface in sandbox staging ground...';
  } else {
    responsePre.innerHTML = highlightJson(endpoint.responseExample);
  }
  responseBox.appendChild(responsePre);
  content.appendChild(responseBox);
}

function codeBox(title) {
  const box = el('div', 'code-box');
  const head = el('div', 'code-box-head');
  head.appendChild(el('span', '', title));
  box.appendChild(head);
  return box;
}

function parameterTable(endpoint) {
  const table = el('table', 'param-table');
  const headRow = el('tr');
  headRow.append(el('th', '', 'Parameter Configuration'), el('th', '', 'Description Mapping'));
  table.appendChild(el('thead')).appendChild(headRow);
  const body = table.appendChild(el('tbody'));
  if (endpoint.parameters.length === 0) {
    const row = el('tr');
    const cell = el('td', 'empty-row', 'No parameter signatures required for this route gateway.');
    cell.colSpan = 2;
    row.appendChild(cell);
    body.appendChild(row);
    return table;
  }
  for (const parameter of endpoint.parameters) {
    const row = el('tr');
    const first = el('td');
    first.append(el('span', 'param-name', parameter.name), el('span', 'param-in', '(' + parameter.in + ')'));
    if (parameter.required) first.appendChild(el('span', 'param-required', 'required'));
    first.appendChild(el('span', 'param-type', parameter.type));
    const input = el('input', 'test-input');
    input.type = 'text';
    input.placeholder = 'Enter test value...';
    input.hidden = true;
    input.dataset.paramName = parameter.name;
    input.dataset.paramIn = parameter.in;
    input.dataset.endpointId = endpoint.id;
    first.appendChild(input);
    row.append(first, el('td', '', parameter.desc));
    body.appendChild(row);
  }
  return table;
}

function showView(view) {
  const landing = view === 'landing';
  document.getElementById('view-landing').hidden = !landing;
  document.getElementById('view-reference').hidden = landing;
  document.getElementById('welcome-menu-item').classList.toggle('on', landing);
  if (landing) clearSidebarLinks();
}

function clearSidebarLinks() {
  for (const link of document.querySelectorAll('.side-link.on')) link.classList.remove('on');
}

function expandOnly(id) {
  for (const card of document.querySelectorAll('.sw-item.expanded')) card.classList.remove('expanded');
  clearSidebarLinks();
  if (id === null) return;
  ensureCardBody(id);
  document.getElementById('endpoint-card-' + id).classList.add('expanded');
  const link = document.getElementById('sidebar-link-' + id);
  if (link) link.classList.add('on');
}

function toggleAccordion(id, event) {
  const target = event && event.target;
  if (target && target.closest && target.closest('button, input, textarea')) return;
  showView('reference');
  const wasExpanded = document.getElementById('endpoint-card-' + id).classList.contains('expanded');
  expandOnly(wasExpanded ? null : id);
}

function scrollToAndExpand(id) {
  drawAllEndpoints();
  showView('reference');
  expandOnly(id);
  document.getElementById('endpoint-card-' + id).scrollIntoView({ behavior: 'smooth', block: 'center' });
}

function cardInputs(id) {
  return document.querySelectorAll('#endpoint-card-' + id + ' .test-input');
}

function toggleTryItOut(id, event) {
  if (event) event.stopPropagation();
  const button = document.getElementById('btn-try-' + id);
  const testing = !button.classList.contains('testing');
  button.classList.toggle('testing', testing);
  button.textContent = testing ? 'Cancel Sandbox' : 'Try it out';
  document.getElementById('btn-exec-' + id).hidden = !testing;
  for (const input of cardInputs(id)) input.hidden = !testing;
  const editor = document.getElementById('editor-req-' + id);
  if (editor) editor.hidden = !testing;
  document.getElementById('pre-req-' + id).hidden = testing && editor !== null;
}

function showOutcome(id, label, color, text) {
  const status = document.getElementById('res-status-' + id);
  status.textContent = label;
  status.style.color = color;
  const box = document.getElementById('pre-res-' + id);
  box.textContent = text;
  box.style.color = color;
}

// {{name}} of every variable, replaced literally: a value's "$&" stays "$&".
function resolveVariables(path) {
  let resolved = path;
  for (const [name, value] of Object.entries(vorqMockData.envVars)) {
    resolved = resolved.replaceAll('{{' + name + '}}', () => value);
  }
  return resolved;
}

function parseTestUrl(text) {
  try {
    return new URL(text);
  } catch (absoluteFailure) {
    try {
      return new URL(text, window.location.origin);
    } catch (relativeFailure) {
      return null;
    }
  }
}

async function executeTestRequest(id) {
  const endpoint = findEndpoint(id);
  if (!endpoint) return;
  const status = document.getElementById('res-status-' + id);
  status.textContent = 'Sending Dynamic Request...';
  status.style.color = METHOD_COLORS.PUT;

  const resolved = resolveVariables(endpoint.path);
  const url = parseTestUrl(resolved);
  if (url === null) {
    showOutcome(id, 'Invalid URL', METHOD_COLORS.DELETE, 'Invalid URL: ' + resolved);
    return;
  }

  const init = { method: endpoint.method, headers: [['Content-Type', 'application/json']] };
  for (const input of cardInputs(id)) {
    if (input.value === '') continue;
    if (input.dataset.paramIn === 'header') init.headers.push([input.dataset.paramName, input.value]);
    else url.searchParams.append(input.dataset.paramName, input.value);
  }
  if (globalBearerToken) {
    const token = globalBearerToken.startsWith('Bearer ') ? globalBearerToken : 'Bearer ' + globalBearerToken;
    init.headers.push(['Authorization', token]);
  }
  const editor = document.getElementById('editor-req-' + id);
  if (editor && BODY_METHODS.includes(endpoint.method)) {
    try {
      init.body = JSON.stringify(JSON.parse(editor.value));
    } catch (error) {
      showOutcome(id, 'Malformed Input JSON Body', METHOD_COLORS.DELETE, 'JSON Parsing Syntax Exception: ' + error.message);
      return;
    }
  }

  try {
    const started = performance.now();
    const response = await fetch(url.href, init);
    const elapsed = Math.round(performance.now() - started);
    const text = await response.text();
    let value = text;
    try {
      value = JSON.parse(text);
    } catch (notJson) {
      // Shown as the text it is.
    }
    const ok = response.status >= 200 && response.status < 300;
    status.textContent = response.status + ' ' + response.statusText + ' (' + elapsed + 'ms)';
    status.style.color = ok ? METHOD_COLORS.GET : METHOD_COLORS.DELETE;
    const box = document.getElementById('pre-res-' + id);
    box.style.color = '';
    // A live answer is shown whole, whatever its shape; only stored examples are unwrapped.
    box.innerHTML = highlightValue(value);
  } catch (error) {
    showOutcome(id, 'Network Pipeline Failure', METHOD_COLORS.DELETE, 'Fetch pipeline system error details: ' + error.message);
  }
}

function openAuthModal() {
  document.getElementById('auth-modal').hidden = false;
  document.getElementById('auth-token-input').focus();
}

function closeAuthModal() {
  document.getElementById('auth-modal').hidden = true;
}

function saveAuthToken() {
  globalBearerToken = document.getElementById('auth-token-input').value.trim();
  const button = document.getElementById('auth-trigger-btn');
  if (button) {
    const authorized = globalBearerToken !== '';
    button.classList.toggle('active', authorized);
    button.replaceChildren(icon(authorized ? 'key' : 'lock'), document.createTextNode(authorized ? 'Authorized' : 'Authorize Key'));
  }
  closeAuthModal();
}

function filterEndpoints() {
  const query = document.getElementById('api-search').value.toLowerCase();
  drawAllEndpoints();
  for (const card of document.querySelectorAll('.sw-item')) {
    const path = card.querySelector('.sw-path').textContent.toLowerCase();
    const summary = card.querySelector('.sw-summary').textContent.toLowerCase();
    const shown = path.includes(query) || summary.includes(query);
    card.hidden = !shown;
    const link = document.getElementById('sidebar-link-' + card.id.slice('endpoint-card-'.length));
    if (link) link.hidden = !shown;
  }
}

function isResponseWrapper(value) {
  return (
    typeof value === 'object' && value !== null && !Array.isArray(value) && typeof value.body === 'string' &&
    ('code' in value || 'header' in value || 'headers' in value)
  );
}

// A stored-response wrapper ({code, headers, body}, alone or as a list's only
// element) gives its body; any other value, a list included, stays whole.
function unwrapResponsePayload(value) {
  const wrapper = Array.isArray(value) && value.length === 1 && isResponseWrapper(value[0]) ? value[0] : value;
  if (!isResponseWrapper(wrapper)) return value;
  try {
    return JSON.parse(wrapper.body);
  } catch (notJson) {
    return wrapper.body;
  }
}

function escapeMarkup(text) {
  return text.replace(/&/g, '&amp;').replace(/</g, '&lt;').replace(/>/g, '&gt;');
}

const JSON_TOKEN = /("(?:\\u[a-fA-F0-9]{4}|\\[^u]|[^\\"])*")(\s*:)?|\b(?:true|false)\b|\bnull\b|-?\d+(?:\.\d+)?(?:[eE][+-]?\d+)?/g;

// A stored example, unwrapped, as highlighted markup.
function highlightJson(value) {
  if (value === null || value === undefined || value === '') return '';
  return highlightValue(unwrapResponsePayload(value));
}

// The value as highlighted markup: a text as it is, anything else as 2-space
// JSON, escaped before any markup is added.
function highlightValue(value) {
  if (value === null || value === undefined || value === '') return '';
  const text = typeof value === 'string' ? value : JSON.stringify(value, null, 2);
  return escapeMarkup(text).replace(JSON_TOKEN, (token, string, colon) => {
    if (string !== undefined) {
      return colon === undefined ? '<span class="js">' + string + '</span>' : '<span class="jk">' + string + '</span>' + colon;
    }
    if (token === 'true' || token === 'false') return '<span class="jb">' + token + '</span>';
    return '<span class="jn">' + token + '</span>';
  });
}

function bindPage() {
  document.getElementById('brand-home').addEventListener('click', () => showView('landing'));
  document.getElementById('welcome-menu-item').addEventListener('click', () => showView('landing'));
  document.getElementById('api-search').addEventListener('input', filterEndpoints);
  const authButton = document.getElementById('auth-trigger-btn');
  if (authButton) authButton.addEventListener('click', openAuthModal);
  document.getElementById('auth-cancel-btn').addEventListener('click', closeAuthModal);
  document.getElementById('auth-save-btn').addEventListener('click', saveAuthToken);
  document.getElementById('auth-token-input').addEventListener('keydown', (event) => {
    if (event.key === 'Enter') saveAuthToken();
    if (event.key === 'Escape') closeAuthModal();
  });
}

document.addEventListener('DOMContentLoaded', () => {
  bindPage();
  renderVorqDocs(vorqMockData);
});
