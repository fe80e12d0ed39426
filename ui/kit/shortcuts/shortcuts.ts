/**
 * The rules every keyboard handler follows: the primary modifier is Cmd on
 * Apple systems and Ctrl elsewhere, and keys are matched by their physical
 * code ("KeyS"), not by the character typed, so layouts do not move them.
 */

type KeyInput = Pick<KeyboardEvent, 'code' | 'ctrlKey' | 'metaKey' | 'shiftKey' | 'altKey'>;

const APPLE_USER_AGENT = /Mac|iPhone|iPad|iPod/i;

function userAgentIsApple(): boolean {
  return typeof navigator !== 'undefined' && APPLE_USER_AGENT.test(navigator.userAgent);
}

interface NavigatorWithUAData extends Navigator {
  userAgentData?: { platform?: string };
}

/** Whether the labels should use Apple key names. */
export function isApplePlatform(): boolean {
  if (typeof navigator === 'undefined') return false;
  const platform = (navigator as NavigatorWithUAData).userAgentData?.platform;
  if (platform) return platform.toLowerCase().includes('mac');
  return userAgentIsApple();
}

export function isPrimaryModifier(event: KeyInput): boolean {
  return userAgentIsApple() ? event.metaKey : event.ctrlKey;
}

export function isEnterKey(event: Pick<KeyboardEvent, 'code'>): boolean {
  return event.code === 'Enter' || event.code === 'NumpadEnter';
}

function primaryWith(event: KeyInput, code: string): boolean {
  return isPrimaryModifier(event) && event.code === code && !event.shiftKey;
}

export function isUndoShortcut(event: KeyInput): boolean {
  return primaryWith(event, 'KeyZ');
}

export function isRedoShortcut(event: KeyInput): boolean {
  if (!isPrimaryModifier(event)) return false;
  if (event.code === 'KeyY') return !event.shiftKey;
  return event.code === 'KeyZ' && event.shiftKey && !event.altKey;
}

export function isSaveShortcut(event: KeyInput): boolean {
  return primaryWith(event, 'KeyS');
}

export function isSendShortcut(event: KeyInput): boolean {
  return isPrimaryModifier(event) && isEnterKey(event) && !event.shiftKey && !event.altKey;
}

export function isCopyShortcut(event: KeyInput): boolean {
  return primaryWith(event, 'KeyC');
}

export function isPasteShortcut(event: KeyInput): boolean {
  return primaryWith(event, 'KeyV');
}

export function isCutShortcut(event: KeyInput): boolean {
  return primaryWith(event, 'KeyX');
}

export function isDeleteShortcut(event: KeyInput): boolean {
  if (event.code === 'Delete') return true;
  return isApplePlatform() && event.code === 'Backspace' && event.metaKey && !event.ctrlKey && !event.altKey;
}

function closestFrom(target: EventTarget | null, selector: string): boolean {
  return target instanceof HTMLElement && target.closest(selector) !== null;
}

/** Inside a dialog or the code editor, where page-wide shortcuts stand back. */
export function isInDialogOrCodeEditor(target: EventTarget | null): boolean {
  return closestFrom(target, '[role="dialog"], .monaco-editor');
}

/** A field that types text, where the browser's own keys and menu stay. */
export function isEditableTarget(target: EventTarget | null): boolean {
  if (!(target instanceof HTMLElement)) return false;
  if (target.tagName === 'INPUT' || target.tagName === 'TEXTAREA' || target.tagName === 'SELECT') return true;
  if (target.isContentEditable) return true;
  return target.closest('[contenteditable="true"], [role="textbox"], .monaco-editor') !== null;
}

export function isEditableOrDialogTarget(target: EventTarget | null): boolean {
  return isEditableTarget(target) || closestFrom(target, '[role="dialog"]');
}

export function modifierKeyLabel(): string {
  return isApplePlatform() ? '⌘' : 'Ctrl';
}

export function deleteKeyLabel(): string {
  return isApplePlatform() ? '⌘+⌫' : 'Del';
}

/** Joins key labels the way menus show them: Ctrl+D. */
export function joinShortcutKeys(keys: readonly string[]): string {
  return keys.join('+');
}
