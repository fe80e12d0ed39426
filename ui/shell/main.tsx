// The build treats every module but this one and the stylesheets as free of
// side effects (package.json "sideEffects"): a module loads, and does its
// start-up work, when something it exports is used, so the first screen
// waits only for its own code.
import { isDesktopApp } from '../platform';
import { endpoints } from '../workspaces';
import { showsSignInToMember, startSignedOutVisitorAtSignIn } from './entry/AppRoutes';
import { mountApp } from './entry/mountApp';
import { startErrorReporting } from './entry/errorReporting';
import { installDesktopInputGuards } from './entry/inputGuards';
import { installRejectionFilter } from './entry/rejectionFilter';
import { configureCodeEditorLoader } from '../kit';

// Reporting is asked for first; its client loads on its own, when a DSN is set.
void startErrorReporting(endpoints.errorReportingDsn);
// Before anything renders: the editor loads from the app's own assets, never a CDN.
configureCodeEditorLoader(endpoints.codeEditorBaseUrl);
// A step back never shows the sign-in page to a member who is signed in.
if (isDesktopApp()) installDesktopInputGuards({ refusesAddress: showsSignInToMember });
installRejectionFilter();
startSignedOutVisitorAtSignIn();

mountApp(document.getElementById('root')!);
