import type { editor } from 'monaco-editor';

export const EDITOR_THEME = 'vq-editor';

interface ColourSource {
  keys: string[];
  property: string;
  dark: string;
  light: string;
}

const colourSources: ColourSource[] = [
  { keys: ['editor.background', 'editorGutter.background', 'minimap.background'], property: '--vq-code-bg', dark: '#1a1a1a', light: '#f3f4f6' },
  { keys: ['editor.lineHighlightBackground'], property: '--vq-bg-2', dark: '#212121', light: '#fafafa' },
  { keys: ['editorLineNumber.foreground'], property: '--vq-text-dim', dark: '#777777', light: '#888888' },
  { keys: ['editorLineNumber.activeForeground', 'editorIndentGuide.activeBackground'], property: '--vq-text-muted', dark: '#a0a0a0', light: '#5c5c5c' },
  { keys: ['editorIndentGuide.background'], property: '--vq-border', dark: '#3a3a3a', light: '#e0e0e0' },
];

/** The editor's colours from the document's current design tokens. */
export function buildEditorTheme(root: HTMLElement = document.documentElement): editor.IStandaloneThemeData {
  const dark = root.classList.contains('dark');
  const style = getComputedStyle(root);
  const colors: Record<string, string> = {};
  for (const source of colourSources) {
    const value = style.getPropertyValue(source.property).trim() || (dark ? source.dark : source.light);
    for (const key of source.keys) colors[key] = value;
  }
  return { base: dark ? 'vs-dark' : 'vs', inherit: true, rules: [], colors };
}
