import { act, screen } from '@testing-library/react';
import { beforeEach, describe, expect, it, vi } from 'vitest';
import { ThemeProvider } from '../../kit';
import { MEMBER_SESSION_KEY, useSessionExpiredStore } from '../../workspaces';
import { renderAtRoute } from '../../kit/testing/renderAtRoute';
import { AppRoutes, showsSignInToMember, startSignedOutVisitorAtSignIn } from './AppRoutes';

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

  it('takes the page down while the session-ended notice shows, and brings it back after', async () => {
    localStorage.setItem(MEMBER_SESSION_KEY, JSON.stringify({ member_token: 't' }));
    renderAtRoute(
      <ThemeProvider>
        <AppRoutes />
      </ThemeProvider>,
      '/',
    );
    await screen.findByText('Home screen');
    act(() => useSessionExpiredStore.getState().open());
    expect(screen.queryByText('Home screen')).not.toBeInTheDocument();
    act(() => useSessionExpiredStore.getState().close());
    expect(await screen.findByText('Home screen')).toBeInTheDocument();
  });
});

describe('startSignedOutVisitorAtSignIn', () => {
  it.each([
    { start: '/?a=1#h', session: false, expiredNotice: false, end: '/login?a=1#h' },
    { start: '/', session: true, expiredNotice: false, end: '/' },
    { start: '/', session: false, expiredNotice: true, end: '/' },
    { start: '/referral', session: false, expiredNotice: false, end: '/referral' },
  ])('$start (session $session, notice $expiredNotice) starts at $end', ({ start, session, expiredNotice, end }) => {
    history.replaceState(null, '', start);
    if (session) localStorage.setItem(MEMBER_SESSION_KEY, JSON.stringify({ member_token: 't' }));
    if (expiredNotice) act(() => useSessionExpiredStore.getState().open());
    startSignedOutVisitorAtSignIn();
    expect(`${location.pathname}${location.search}${location.hash}`).toBe(end);
  });
});

describe('showsSignInToMember', () => {
  it.each([
    { path: '/login', session: true, refused: true },
    { path: '/LOGIN/?next=1', session: true, refused: true },
    { path: '/login', session: false, refused: false },
    { path: '/', session: true, refused: false },
    { path: '/export-docs', session: true, refused: false },
    { path: '/login-help', session: true, refused: false },
  ])('$path (session $session): refused $refused', ({ path, session, refused }) => {
    if (session) localStorage.setItem(MEMBER_SESSION_KEY, JSON.stringify({ member_token: 't' }));
    expect(showsSignInToMember(new URL(path, 'http://app.test'))).toBe(refused);
  });
});
