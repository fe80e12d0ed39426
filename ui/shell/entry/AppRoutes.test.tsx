import { act, screen } from '@testing-library/react';
import { beforeEach, describe, expect, it, vi } from 'vitest';
import { ThemeProvider } from '../../kit';
import { MEMBER_SESSION_KEY, useSessionExpiredStore } from '../../workspaces';
import { renderAtRoute } from '../../kit/testing/renderAtRoute';
import { AppRoutes } from './AppRoutes';

const home = vi.hoisted(() => ({ loaded: false }));
vi.mock('./HomeGate', () => {
  home.loaded = true;
  return { HomeGate: () => <div>Home screen</div> };
});

beforeEach(() => {
  localStorage.clear();
  act(() => useSessionExpiredStore.getState().close());
});

describe('AppRoutes at "/"', () => {
  it('sends a signed-out visitor to the sign-in page without loading the home screen', async () => {
    renderAtRoute(
      <ThemeProvider>
        <AppRoutes />
      </ThemeProvider>,
      '/',
    );
    expect(await screen.findByRole('button', { name: 'Send verification code' })).toBeInTheDocument();
    expect(screen.getByTestId('path')).toHaveTextContent('/login');
    expect(home.loaded).toBe(false);
  });

  it('shows the home screen to a member once its code has loaded', async () => {
    localStorage.setItem(MEMBER_SESSION_KEY, JSON.stringify({ member_token: 't' }));
    renderAtRoute(
      <ThemeProvider>
        <AppRoutes />
      </ThemeProvider>,
      '/',
    );
    expect(await screen.findByText('Home screen')).toBeInTheDocument();
    expect(screen.getByTestId('path')).toHaveTextContent(/^\/$/);
  });
});
