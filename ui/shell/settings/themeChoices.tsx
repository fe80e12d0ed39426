import { MonitorIcon, MoonIcon, SunIcon, type ThemePreference } from '../../kit';

interface Palette {
  sidebar: string;
  editor: string;
  accent: string;
  text: string;
}

export const THEME_CHOICES: ReadonlyArray<{
  id: ThemePreference;
  label: string;
  description: string;
  Icon: typeof SunIcon;
  palette: Palette | null;
}> = [
  { id: 'light', label: 'Vorq Light', description: 'Clean light workspace', Icon: SunIcon, palette: { sidebar: '#f0f0f0', editor: '#ffffff', accent: '#ff6c37', text: '#333333' } },
  { id: 'dark', label: 'Vorq Dark', description: 'Default dark workspace', Icon: MoonIcon, palette: { sidebar: '#1a1a1a', editor: '#121212', accent: '#ff6c37', text: '#e8e8e8' } },
  { id: 'system', label: 'System', description: 'Follow device light or dark mode', Icon: MonitorIcon, palette: null },
];

/** A 56 × 40 miniature of the workspace in one palette. */
function MiniWorkspace({ palette }: { palette: Palette }) {
  return (
    <svg width={56} height={40} viewBox="0 0 56 40" aria-hidden="true">
      <rect width="56" height="40" rx="4" fill={palette.editor} />
      <rect width="14" height="40" fill={palette.sidebar} />
      <rect width="56" height="3" fill={palette.accent} />
      <rect x="18" y="10" width="26" height="3" rx="1.5" fill={palette.text} opacity="0.8" />
      <rect x="18" y="17" width="32" height="2.5" rx="1.25" fill={palette.text} opacity="0.45" />
      <rect x="18" y="23" width="20" height="2.5" rx="1.25" fill={palette.text} opacity="0.45" />
      <circle cx="46" cy="32" r="3" fill={palette.accent} />
    </svg>
  );
}

function SplitPreview() {
  return (
    <svg width={56} height={40} viewBox="0 0 56 40" aria-hidden="true">
      <rect width="28" height="40" fill="#121212" />
      <rect x="28" width="28" height="40" fill="#ffffff" />
      <rect width="56" height="3" fill="#ff6c37" />
    </svg>
  );
}

export function ThemePreview({ palette }: { palette: Palette | null }) {
  return palette ? <MiniWorkspace palette={palette} /> : <SplitPreview />;
}
