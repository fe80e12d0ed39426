// @ts-check
/**
 * The shapes of values the service keeps. Every stored value is written
 * back in each reply and realtime event, and into the data file, so a value
 * that could not be written (nested too deep for the JSON writer) or that
 * the app cannot read is refused before it is kept.
 */

/** @typedef {Record<string, any>} Rec */

/** How deep any call's JSON body may nest; the app's bodies nest three levels at most. */
export const MAX_BODY_DEPTH = 32;

/** How deep a free-form stored value (an authorisation, a response's details) may nest. */
const MAX_VALUE_DEPTH = 4;

/**
 * Whether a JSON value nests deeper than `max` levels (a text or number is
 * level 0, `[]` level 1). Walks without recursion, so any depth is measured.
 * @param {unknown} value @param {number} max
 */
export function nestedDeeperThan(value, max) {
  /** @type {Array<[unknown, number]>} */
  const pending = [[value, 0]];
  while (pending.length > 0) {
    const [current, depth] = /** @type {[unknown, number]} */ (pending.pop());
    if (current === null || typeof current !== 'object') continue;
    if (depth + 1 > max) return true;
    for (const child of Object.values(current)) pending.push([child, depth + 1]);
  }
  return false;
}

/** @param {unknown} value @returns {value is Rec} */
export function isPlainObject(value) {
  return value !== null && typeof value === 'object' && !Array.isArray(value);
}

/** @param {unknown} value */
function isScalar(value) {
  return value === null || ['string', 'number', 'boolean'].includes(typeof value);
}

/** @param {unknown} value */
function isRowList(value) {
  return Array.isArray(value) && value.every((row) => isPlainObject(row) && Object.values(row).every(isScalar));
}

/** @typedef {{ accepts: (value: unknown) => boolean, what: string }} Shape */

/** @type {Record<string, Shape>} */
const SHAPES = {
  text: { accepts: (value) => typeof value === 'string', what: 'a text' },
  textOrNull: { accepts: (value) => value === null || typeof value === 'string', what: 'a text or null' },
  scalar: { accepts: isScalar, what: 'a text, a number, a boolean or null' },
  // The app writes rows as the JSON text of the list; a list itself reads the same.
  rows: { accepts: (value) => typeof value === 'string' || isRowList(value), what: 'a list of rows (objects of texts, numbers or booleans) or its JSON text' },
  body: { accepts: (value) => value === null || typeof value === 'string' || isRowList(value), what: 'a text, a list of rows or null' },
  freeForm: { accepts: (value) => !nestedDeeperThan(value, MAX_VALUE_DEPTH), what: `a value nested at most ${MAX_VALUE_DEPTH} levels deep` },
};

/** The stored fields of each kind of record and the shape each must have. */
export const FIELD_SHAPES = /** @type {const} */ ({
  request: {
    name: SHAPES.text, method: SHAPES.text, url: SHAPES.text, params: SHAPES.rows, body_type: SHAPES.text, body: SHAPES.body,
    headers: SHAPES.rows, auth_type: SHAPES.textOrNull, auth: SHAPES.freeForm, auth_send: SHAPES.textOrNull,
  },
  example: {
    name: SHAPES.text, method: SHAPES.text, url: SHAPES.text, params: SHAPES.rows, body_type: SHAPES.text, body: SHAPES.body,
    headers: SHAPES.rows, response: SHAPES.textOrNull, response_info: SHAPES.freeForm, status: SHAPES.scalar,
  },
  project: { name: SHAPES.text, color: SHAPES.textOrNull },
  environment: { name: SHAPES.text, value: SHAPES.scalar },
  referral: { mobile: SHAPES.text, referral_code: SHAPES.scalar },
});

/**
 * The fields of `body` that a record of this kind keeps, with a message
 * per field of the wrong shape. Fields not sent are left out.
 * @param {Rec} body @param {keyof typeof FIELD_SHAPES} kind
 * @returns {{ fields: Rec, errors: Record<string, string[]> | null }}
 */
export function storedFields(body, kind) {
  /** @type {Rec} */
  const fields = {};
  /** @type {Record<string, string[]>} */
  const errors = {};
  for (const [name, shape] of Object.entries(FIELD_SHAPES[kind])) {
    if (!(name in body)) continue;
    if (shape.accepts(body[name])) fields[name] = body[name];
    else errors[name] = [`The ${name} field must be ${shape.what}.`];
  }
  return { fields, errors: Object.keys(errors).length > 0 ? errors : null };
}
