import { Route, Routes } from 'react-router';
import { ReferralPage } from '../../workspaces';
import { SignInPage } from '../../workspaces';
import { CloseGuard } from './CloseGuard';
import { HomeGate } from './HomeGate';

/** The route table, with the close guard that every screen shares. Any other path renders no page content. */
export function AppRoutes() {
  return (
    <>
      <Routes>
        <Route path="/" element={<HomeGate />} />
        <Route path="/login" element={<SignInPage />} />
        <Route path="/referral" element={<ReferralPage />} />
      </Routes>
      <CloseGuard />
    </>
  );
}
