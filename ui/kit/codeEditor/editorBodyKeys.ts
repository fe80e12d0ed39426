/**
 * The editor's pop-up host (its context menus) listens for every keydown
 * that bubbles to <body>, from the first editor's creation on, to hand keys
 * to an open pop-up. It hears every key typed anywhere in the page, and in
 * the desktop window its listener costs more than a millisecond a key in
 * every plain input of the app. A pop-up's keys come from the editor's own
 * elements only, so while the first editor is created, keydown listeners
 * added to <body> are wrapped to hear just those.
 */

/** The editor's own elements: editors, and pop-ups it puts elsewhere in the page. */
const EDITOR_ELEMENTS = '.monaco-editor, .monaco-component';

const wrappers = new WeakMap<EventListenerOrEventListenerObject, EventListener>();
let confined = false;

function fromEditorElements(listener: EventListenerOrEventListenerObject): EventListener {
  const wrapper = (event: Event) => {
    if (!(event.target instanceof Element) || event.target.closest(EDITOR_ELEMENTS) === null) return;
    if (typeof listener === 'function') listener.call(document.body, event);
    else listener.handleEvent(event);
  };
  wrappers.set(listener, wrapper);
  return wrapper;
}

/**
 * Called right before the page's first editor is created (in the same task):
 * until that task's microtasks run, a keydown listener added to <body> hears
 * only keys from the editor's elements. Later calls do nothing.
 */
export function confineEditorBodyKeys(): void {
  if (confined) return;
  confined = true;
  const { body } = document;
  const add = body.addEventListener;
  const remove = body.removeEventListener;
  body.addEventListener = function (this: HTMLElement, type: string, listener: EventListenerOrEventListenerObject, options?: boolean | AddEventListenerOptions) {
    add.call(this, type, type === 'keydown' ? fromEditorElements(listener) : listener, options);
  } as typeof add;
  // The host removes its listener with the function it added, when it moves to another container.
  body.removeEventListener = function (this: HTMLElement, type: string, listener: EventListenerOrEventListenerObject, options?: boolean | EventListenerOptions) {
    remove.call(this, type, wrappers.get(listener) ?? listener, options);
  } as typeof remove;
  queueMicrotask(() => {
    body.addEventListener = add;
  });
}
