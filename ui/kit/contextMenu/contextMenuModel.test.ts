import { describe, expect, it } from 'vitest';
import { clampMenuPosition, matchesShortcutLabel } from './contextMenuModel';

describe('clampMenuPosition', () => {
  const viewport = { width: 1280, height: 800 };
  const menu = { width: 200, height: 150 };

  it.each([
    ['room on both sides', { x: 100, y: 100 }, menu, { x: 100, y: 100 }],
    ['near the bottom-right corner ends 8 px inside', { x: 1270, y: 790 }, menu, { x: 1072, y: 642 }],
    ['exactly touching the margin stays', { x: 1072, y: 642 }, menu, { x: 1072, y: 642 }],
    ['one pixel over the margin moves', { x: 1073, y: 643 }, menu, { x: 1072, y: 642 }],
    ['larger than the window sits at the margin', { x: 500, y: 500 }, { width: 2000, height: 900 }, { x: 8, y: 8 }],
    ['above or left of the margin is raised', { x: -20, y: 3 }, menu, { x: 8, y: 8 }],
  ])('%s', (_name, point, size, expected) => {
    expect(clampMenuPosition(point, size, viewport)).toEqual(expected);
  });
});

describe('matchesShortcutLabel', () => {
  type Mods = Partial<Record<'ctrlKey' | 'metaKey' | 'shiftKey' | 'altKey', boolean>>;
  const press = (key: string, mods: Mods = {}) => ({ key, ctrlKey: false, metaKey: false, shiftKey: false, altKey: false, ...mods });

  it.each([
    ['Ctrl+Shift+P', press('P', { ctrlKey: true, shiftKey: true }), true],
    ['Ctrl+Shift+P', press('p', { ctrlKey: true, shiftKey: true }), true],
    ['Ctrl+N', press('N', { ctrlKey: true, shiftKey: true }), false],
    ['Ctrl+N', press('n'), false],
    ['⌘+Shift+P', press('P', { metaKey: true, shiftKey: true }), true],
    ['⌘+Shift+P', press('P', { ctrlKey: true, shiftKey: true }), false],
    ['Del', press('Delete'), true],
    ['del', press('Delete'), true],
    ['Del', press('Backspace'), false],
    ['⌘+⌫', press('Backspace', { metaKey: true }), true],
    ['F2', press('F2'), true],
    ['f2', press('F2', { altKey: true }), false],
    ['Tab', press('Tab'), true],
    ['Alt+←', press('ArrowLeft', { altKey: true }), true],
    ['Alt+Left', press('ArrowLeft', { altKey: true }), true],
    ['Alt+→', press('ArrowRight', { altKey: true }), true],
    [' Ctrl + D ', press('d', { ctrlKey: true }), true],
    ['Ctrl+Shift', press('Shift', { ctrlKey: true, shiftKey: true }), false],
    ['', press('a'), false],
  ])('%j against %j is %s', (label, event, expected) => {
    expect(matchesShortcutLabel(event, label)).toBe(expected);
  });
});
