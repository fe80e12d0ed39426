import { lazy, Suspense } from 'react';
import { Route, Routes } from 'react-router';
import { ReferralPage } from '../../workspaces';
import { SignInPage } from '../../workspaces';
import { CloseGuard } from './CloseGuard';
import { HomeGate } from './HomeGate';

// Test builds only: the request editors on a page of their own. The branch is
// dropped from other builds, its chunk with it.
const EditorsHostPage =
  import.meta.env.VITE_TEST_PAGES === 'true'
    ? lazy(() => import('../testHost/EditorsHostPage').then((module) => ({ default: module.EditorsHostPage })))
    : null;
// Test builds only: the response panel on a page of its own.
const ResponsesHostPage =
  import.meta.env.VITE_TEST_PAGES === 'true'
    ? lazy(() => import('../testHost/ResponsesHostPage').then((module) => ({ default: module.ResponsesHostPage })))
    : null;
// Test builds only: the send pipeline on a page of its own.
const SendTestPage =
  import.meta.env.VITE_TEST_PAGES === 'true' ? lazy(() => import('../../../tests/e2e/fixtures/sendHost/SendHost')) : null;

/** The route table, with the close guard that every screen shares. Any other path renders no page content. */
export function AppRoutes() {
  return (
    <>
      <Routes>
        <Route path="/" element={<HomeGate />} />
        <Route path="/login" element={<SignInPage />} />
        <Route path="/referral" element={<ReferralPage />} />
        {EditorsHostPage && (
          <Route
            path="/test-editors"
            element={
              <Suspense fallback={null}>
                <EditorsHostPage />
              </Suspense>
            }
          />
        )}
        {ResponsesHostPage && (
          <Route
            path="/test-responses"
            element={
              <Suspense fallback={null}>
                <ResponsesHostPage />
              </Suspense>
            }
          />
        )}
        {SendTestPage && (
          <Route
            path="/__test/send"
            element={
              <Suspense fallback={null}>
                <SendTestPage />
              </Suspense>
            }
          />
        )}
      </Routes>
      <CloseGuard />
    </>
  );
}
