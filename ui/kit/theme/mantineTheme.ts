import { createTheme, type CSSVariablesResolver, type MantineColorsTuple } from '@mantine/core';

/** The kit's ten colour steps, all drawn from one design token. */
function tokenScale(token: string, soft: string): MantineColorsTuple {
  const strong = `var(${token})`;
  const mix = (percent: number) => `color-mix(in srgb, ${strong} ${percent}%, transparent)`;
  return [soft, mix(14), mix(28), strong, strong, strong, strong, strong, strong, strong];
}

const TOKEN_COLOURS = {
  accent: tokenScale('--vq-orange', 'var(--vq-orange-soft)'),
  danger: tokenScale('--vq-danger', 'color-mix(in srgb, var(--vq-danger) 12%, transparent)'),
  success: tokenScale('--vq-success', 'color-mix(in srgb, var(--vq-success) 12%, transparent)'),
  warning: tokenScale('--vq-warning', 'color-mix(in srgb, var(--vq-warning) 12%, transparent)'),
} as const;

const FONT_STACK = 'PlusJakartaSans, system-ui, sans-serif';
const MONO_STACK = "ui-monospace, 'JetBrains Mono', 'DejaVu Sans Mono', monospace";

/** The component kit's theme: every colour it paints comes from the `--vq-` tokens. */
export const vorqMantineTheme = createTheme({
  primaryColor: 'accent',
  primaryShade: 6,
  colors: TOKEN_COLOURS,
  fontFamily: FONT_STACK,
  fontFamilyMonospace: MONO_STACK,
  headings: { fontFamily: FONT_STACK },
  defaultRadius: 'md',
  fontSmoothing: false,
});

/**
 * Same surfaces for both schemes: the tokens themselves switch with the root
 * class `dark`, so the kit follows the app's theme and never its own palette.
 */
const surfaceBindings: Record<string, string> = {
  '--mantine-color-body': 'var(--vq-bg-2)',
  '--mantine-color-text': 'var(--vq-text)',
  '--mantine-color-bright': 'var(--vq-text)',
  '--mantine-color-dimmed': 'var(--vq-text-muted)',
  '--mantine-color-placeholder': 'var(--vq-text-dim)',
  '--mantine-color-anchor': 'var(--vq-orange)',
  '--mantine-color-error': 'var(--vq-danger)',
  '--mantine-color-success': 'var(--vq-success)',
  '--mantine-color-default': 'var(--vq-panel)',
  '--mantine-color-default-hover': 'var(--vq-bg-3)',
  '--mantine-color-default-color': 'var(--vq-text)',
  '--mantine-color-default-border': 'var(--vq-border)',
  '--mantine-color-disabled': 'var(--vq-bg-3)',
  '--mantine-color-disabled-color': 'var(--vq-text-dim)',
  '--mantine-color-disabled-border': 'var(--vq-border)',
  '--mantine-primary-color-contrast': '#fff',
};

function lightVariants(name: keyof typeof TOKEN_COLOURS): Record<string, string> {
  return {
    [`--mantine-color-${name}-light`]: `var(--mantine-color-${name}-1)`,
    [`--mantine-color-${name}-light-hover`]: `var(--mantine-color-${name}-2)`,
    [`--mantine-color-${name}-light-color`]: `var(--mantine-color-${name}-6)`,
    [`--mantine-color-${name}-outline`]: `var(--mantine-color-${name}-6)`,
    [`--mantine-color-${name}-text`]: `var(--mantine-color-${name}-6)`,
  };
}

const schemeBindings: Record<string, string> = {
  ...surfaceBindings,
  ...lightVariants('accent'),
  ...lightVariants('danger'),
  ...lightVariants('success'),
  ...lightVariants('warning'),
  '--mantine-color-accent-filled-hover': 'var(--vq-orange-hover)',
};

export const vorqCssVariablesResolver: CSSVariablesResolver = () => ({
  variables: {},
  light: schemeBindings,
  dark: schemeBindings,
});
