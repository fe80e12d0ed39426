import { lazy, Suspense, useEffect } from 'react';
import { Navigate, Route, Routes } from 'react-router';
import { hasMemberSession, isSessionExpiredOpen, SignInPage, useSessionExpiredStore } from '../../workspaces';
import { CloseGuard } from './CloseGuard';

/** A screen's code with every component style of the kit (the first screens load only theirs). */
function withAllStyles<T>(load: () => Promise<T>): () => Promise<T> {
  return () => Promise.all([load(), import('@mantine/core/styles.layer.css')]).then(([module]) => module);
}

// The screens after sign-in load when their route is first shown, so the
// sign-in page, a new member's first screen, waits for none of their code.
const HomeGate = lazy(withAllStyles(() => import('./HomeGate').then((module) => ({ default: module.HomeGate }))));
const ReferralPage = lazy(
  withAllStyles(() => import('./deferred/ReferralScreen').then((module) => ({ default: module.ReferralPage }))),
);
const DocsGeneratorPage = lazy(
  withAllStyles(() => import('./deferred/DocsScreen').then((module) => ({ default: module.DocsGeneratorPage }))),
);

// Test builds only: the request editors on a page of their own. The branch is
// dropped from other builds, its chunk with it.
const EditorsHostPage =
  import.meta.env.VITE_TEST_PAGES === 'true'
    ? lazy(withAllStyles(() => import('../testHost/EditorsHostPage').then((module) => ({ default: module.EditorsHostPage }))))
    : null;
// Test builds only: the response panel on a page of its own.
const ResponsesHostPage =
  import.meta.env.VITE_TEST_PAGES === 'true'
    ? lazy(withAllStyles(() => import('../testHost/ResponsesHostPage').then((module) => ({ default: module.ResponsesHostPage }))))
    : null;
// Test builds only: the request-log viewer on a page of its own.
const RequestLogHostPage =
  import.meta.env.VITE_TEST_PAGES === 'true'
    ? lazy(() => import('../testHost/RequestLogHostPage').then((module) => ({ default: module.RequestLogHostPage })))
    : null;
// Test builds only: the send pipeline on a page of its own.
const SendTestPage =
  import.meta.env.VITE_TEST_PAGES === 'true' ? lazy(withAllStyles(() => import('../../../tests/e2e/fixtures/sendHost/SendHost'))) : null;

/**
 * Before the first render: a visitor opening "/" without a session starts on
 * the sign-in page, so the first screen is drawn once, not after a redirect.
 */
export function startSignedOutVisitorAtSignIn(): void {
  if (location.pathname !== '/' || hasMemberSession() || isSessionExpiredOpen()) return;
  history.replaceState(history.state, '', `/login${location.search}${location.hash}`);
}

/**
 * Whether showing `url` now would put the sign-in page before a member who is
 * signed in (the router matches the path without regard to case or a
 * trailing "/").
 */
export function showsSignInToMember(url: URL): boolean {
  return url.pathname.replace(/\/+$/, '').toLowerCase() === '/login' && hasMemberSession();
}

/**
 * "/" for a member; anyone else goes to the sign-in page at once, without
 * loading the home screen.
 */
function HomeRoute() {
  if (!hasMemberSession()) return <Navigate to="/login" />;
  return <HomeGate />;
}

/**
 * Behind the session-ended notice: the page itself is taken down, so none of
 * its dialogs stays open and no button of it can call the service without a
 * session. Open tabs and their edits live outside the page and come back.
 */
function SessionEndedBackdrop() {
  return <div className="zadarev-app" style={{ position: 'fixed', inset: 0 }} />;
}

/** Calls `onShown` once the screen beside it, with its code, is on the page. */
function ScreenShown({ onShown }: { onShown?: () => void }) {
  useEffect(() => onShown?.(), [onShown]);
  return null;
}

/**
 * The route table, with the close guard that every screen shares. Any other
 * path renders no page content. `onScreenShown` runs once the first screen
 * is shown.
 */
export function AppRoutes({ onScreenShown }: { onScreenShown?: () => void }) {
  const sessionExpiredOpen = useSessionExpiredStore((state) => state.isOpen);
  return (
    <>
      <Suspense fallback={null}>
        {sessionExpiredOpen ? (
          <SessionEndedBackdrop />
        ) : (
          <Routes>
            <Route path="/" element={<HomeRoute />} />
            <Route path="/login" element={<SignInPage />} />
            <Route path="/referral" element={<ReferralPage />} />
            <Route path="/export-docs" element={<DocsGeneratorPage />} />
            {EditorsHostPage && <Route path="/test-editors" element={<EditorsHostPage />} />}
            {ResponsesHostPage && <Route path="/test-responses" element={<ResponsesHostPage />} />}
            {RequestLogHostPage && <Route path="/test-request-log" element={<RequestLogHostPage />} />}
            {SendTestPage && <Route path="/__test/send" element={<SendTestPage />} />}
          </Routes>
        )}
        <ScreenShown onShown={onScreenShown} />
      </Suspense>
      <CloseGuard />
    </>
  );
}
