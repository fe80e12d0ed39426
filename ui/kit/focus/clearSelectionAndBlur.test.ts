import { describe, expect, it } from 'vitest';
import { clearSelectionAndBlur } from './clearSelectionAndBlur';

describe('clearSelectionAndBlur', () => {
  it('drops the text selection and the focus', () => {
    document.body.innerHTML = '<p id="text">some words</p><div class="monaco-editor"><textarea id="field"></textarea></div>';
    const range = document.createRange();
    range.selectNodeContents(document.getElementById('text')!);
    window.getSelection()!.addRange(range);
    document.getElementById('field')!.focus();
    expect(document.activeElement?.id).toBe('field');

    clearSelectionAndBlur();

    expect(window.getSelection()!.rangeCount).toBe(0);
    expect(document.activeElement).toBe(document.body);
  });
});
