/**
 * Drops the page's text selection and focus, code editors included, so that
 * a view taking over (the model generator, another sub-tab) starts clean.
 */
export function clearSelectionAndBlur(): void {
  window.getSelection()?.removeAllRanges();
  const focused = document.activeElement;
  if (focused instanceof HTMLElement) focused.blur();
  // A code editor keeps its own focus inside; blurring its textarea releases it.
  for (const editor of document.querySelectorAll('.monaco-editor')) {
    if (editor instanceof HTMLElement) editor.blur();
    for (const field of editor.querySelectorAll('textarea')) field.blur();
  }
}
