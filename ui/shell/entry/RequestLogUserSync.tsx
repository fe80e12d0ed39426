import { useEffect } from 'react';
import { isDesktopApp } from '../../platform';
import { setRequestLogUser } from '../../request_log';
import { useMemberInfo } from '../../workspaces';
import { requestLogUserFor } from './requestLogUser';

/** Keeps the request log's current user in step with the signed-in member (desktop only). */
export function RequestLogUserSync() {
  const { data: profile } = useMemberInfo();
  const { userId, userLabel } = requestLogUserFor(profile);

  useEffect(() => {
    if (!isDesktopApp()) return;
    // Not awaited: a failure reaches error reporting as an unhandled rejection.
    void setRequestLogUser(userId, userLabel);
  }, [userId, userLabel]);

  return null;
}
