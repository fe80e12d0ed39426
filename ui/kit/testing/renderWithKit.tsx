import { MantineProvider } from '@mantine/core';
import { Notifications } from '@mantine/notifications';
import { render, type RenderOptions } from '@testing-library/react';
import type { ReactElement, ReactNode } from 'react';
import { vorqCssVariablesResolver, vorqMantineTheme } from '../theme/mantineTheme';

/** The component kit as the app configures it, with transitions and portals off for tests. */
export function KitProvider({ children }: { children?: ReactNode }) {
  return (
    <MantineProvider theme={vorqMantineTheme} cssVariablesResolver={vorqCssVariablesResolver} env="test">
      {children}
      <Notifications />
    </MantineProvider>
  );
}

export function renderWithKit(ui: ReactElement, options?: Omit<RenderOptions, 'wrapper'>) {
  return render(ui, { wrapper: KitProvider, ...options });
}
