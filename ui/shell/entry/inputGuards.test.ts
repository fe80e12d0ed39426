import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { installDesktopInputGuards } from './inputGuards';

let uninstall: () => void = () => {};
beforeEach(() => {
  // As the app's rule does for a signed-in member: the sign-in page is never stepped back to.
  uninstall = installDesktopInputGuards({ refusesAddress: (url) => url.pathname === '/login' });
});
afterEach(() => {
  uninstall();
  document.body.innerHTML = '';
});

function dispatched(target: EventTarget, event: Event): boolean {
  target.dispatchEvent(event);
  return event.defaultPrevented;
}

describe('context menu guard', () => {
  it.each([
    ['plain text', '<p id="t">text</p>', true],
    ['a text field', '<input id="t" />', false],
    ['a text area', '<textarea id="t"></textarea>', false],
    ['inside a content-editable block', '<div contenteditable="true"><b id="t">x</b></div>', false],
    ['inside a textbox role', '<div role="textbox"><span id="t">x</span></div>', false],
    ['inside the code editor', '<div class="monaco-editor"><span id="t">x</span></div>', false],
    ['an SVG element', '<svg><rect id="t"></rect></svg>', true],
  ])('%s: native menu suppressed = %s', (_case, html, suppressed) => {
    document.body.innerHTML = html;
    const target = document.getElementById('t')!;
    expect(dispatched(target, new MouseEvent('contextmenu', { bubbles: true, cancelable: true }))).toBe(suppressed);
  });
});

describe('key guards', () => {
  it.each([
    ['Ctrl+R', { code: 'KeyR', ctrlKey: true }, true],
    ['Ctrl+Shift+R', { code: 'KeyR', ctrlKey: true, shiftKey: true }, true],
    ['Ctrl+Alt+R', { code: 'KeyR', ctrlKey: true, altKey: true }, true],
    ['F5', { code: 'F5' }, true],
    ['Shift+F5', { code: 'F5', shiftKey: true }, true],
    ['F12', { code: 'F12' }, true],
    ['Ctrl+U', { code: 'KeyU', ctrlKey: true }, true],
    ['Ctrl+Shift+I', { code: 'KeyI', ctrlKey: true, shiftKey: true }, true],
    ['Ctrl+Shift+C', { code: 'KeyC', ctrlKey: true, shiftKey: true }, true],
    ['Ctrl+I without Shift', { code: 'KeyI', ctrlKey: true }, false],
    ['Ctrl+C', { code: 'KeyC', ctrlKey: true }, false],
    ['Ctrl+V', { code: 'KeyV', ctrlKey: true }, false],
    ['Ctrl+X', { code: 'KeyX', ctrlKey: true }, false],
    ['R alone', { code: 'KeyR' }, false],
    ['Alt+ArrowLeft', { code: 'ArrowLeft', altKey: true }, true],
    ['Alt+ArrowRight', { code: 'ArrowRight', altKey: true }, true],
    ['ArrowLeft alone', { code: 'ArrowLeft' }, false],
    ['Ctrl+[', { code: 'BracketLeft', ctrlKey: true }, true],
    ['Ctrl+Shift+]', { code: 'BracketRight', ctrlKey: true, shiftKey: true }, true],
    ['BrowserBack', { code: 'BrowserBack' }, true],
    ['Shift+Enter', { code: 'Enter', shiftKey: true }, false],
  ])('%s: default prevented = %s', (_case, init, prevented) => {
    document.body.innerHTML = '<input id="t" />';
    const event = new KeyboardEvent('keydown', { bubbles: true, cancelable: true, ...init });
    expect(dispatched(document.getElementById('t')!, event)).toBe(prevented);
  });
});

describe('navigation guard', () => {
  it('swallows the mouse back and forward buttons only', () => {
    const later = vi.fn();
    window.addEventListener('mouseup', later);
    expect(dispatched(window, new MouseEvent('mouseup', { button: 3, cancelable: true }))).toBe(true);
    expect(dispatched(window, new MouseEvent('mouseup', { button: 0, cancelable: true }))).toBe(false);
    expect(later).toHaveBeenCalledTimes(1);
    window.removeEventListener('mouseup', later);
  });

  const shownAddress = () => `${location.pathname}${location.search}`;
  const settled = () => new Promise((settle) => setTimeout(settle, 50));

  it('lets a step back between the app\'s pages reach the router, as its own navigation', async () => {
    const popped = vi.fn();
    window.addEventListener('popstate', popped);
    // What the router does: push entries with its own state.
    history.pushState({ idx: 1 }, '', '/?workspace=7');
    history.pushState({ idx: 2 }, '', '/export-docs?workspace=7');
    history.back();
    await vi.waitFor(() => expect(popped).toHaveBeenCalledTimes(1));
    expect(shownAddress()).toBe('/?workspace=7');
    expect(history.state).toEqual({ idx: 1 });
    // Forward again is the router's too.
    history.forward();
    await vi.waitFor(() => expect(popped).toHaveBeenCalledTimes(2));
    expect(shownAddress()).toBe('/export-docs?workspace=7');
    window.removeEventListener('popstate', popped);
  });

  it('undoes a step onto a refused address: the address it left comes back with its state, unheard by the router', async () => {
    const popped = vi.fn();
    window.addEventListener('popstate', popped);
    history.pushState({ idx: 1 }, '', '/login');
    history.pushState({ idx: 2 }, '', '/?workspace=7');
    for (let step = 0; step < 2; step++) {
      history.back();
      await settled();
      expect(shownAddress()).toBe('/?workspace=7');
      expect(history.state).toEqual({ idx: 2 });
    }
    expect(popped).not.toHaveBeenCalled();
    window.removeEventListener('popstate', popped);
  });

  it('keeps a floor below the first entry: stepping back from it stays where it is', async () => {
    uninstall();
    history.replaceState({ idx: 4 }, '', '/export-docs?workspace=7');
    uninstall = installDesktopInputGuards();
    // For the router the first entry of the page load: no state of its own.
    expect(history.state).toBeNull();
    const popped = vi.fn();
    window.addEventListener('popstate', popped);
    for (let step = 0; step < 2; step++) {
      history.back();
      await settled();
      expect(shownAddress()).toBe('/export-docs?workspace=7');
      expect(history.state).toBeNull();
    }
    expect(popped).not.toHaveBeenCalled();
    window.removeEventListener('popstate', popped);
  });

  it('lets a popstate the page dispatches itself reach the router, at the address pushed', () => {
    const popped = vi.fn();
    window.addEventListener('popstate', popped);
    history.pushState({}, '', '/__test/send');
    window.dispatchEvent(new PopStateEvent('popstate'));
    expect(popped).toHaveBeenCalledTimes(1);
    expect(location.pathname).toBe('/__test/send');
    window.removeEventListener('popstate', popped);
  });

  it('gives the history functions back when removed', () => {
    uninstall();
    uninstall = () => {};
    expect(history.pushState).toBe(History.prototype.pushState);
    expect(history.replaceState).toBe(History.prototype.replaceState);
  });
});
