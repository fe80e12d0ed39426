// Modules with start-up work of their own load first, in this order: the
// settings store reads its state, then the query cache is created, then the
// response cache asks the back end for its snapshot.
import '../kit';
import '../workspaces';
import '../responses';
import { QueryClientProvider } from '@tanstack/react-query';
import { StrictMode } from 'react';
import { createRoot } from 'react-dom/client';
import { BrowserRouter } from 'react-router';
import { isDesktopApp } from '../platform';
import { endpoints } from '../workspaces';
import { queryClient } from '../workspaces';
import { AppProviders } from './entry/AppProviders';
import { AppRoutes } from './entry/AppRoutes';
import { startErrorReporting } from './entry/errorReporting';
import { installDesktopInputGuards } from './entry/inputGuards';
import { installRejectionFilter } from './entry/rejectionFilter';
import { applyStoredTheme, configureCodeEditorLoader } from '../kit';

// The order matters: reporting first, so a failure of any later step is seen.
startErrorReporting(endpoints.errorReportingDsn);
applyStoredTheme();
// Before anything renders: the editor loads from the app's own assets, never a CDN.
configureCodeEditorLoader(endpoints.codeEditorBaseUrl);
if (isDesktopApp()) installDesktopInputGuards();
installRejectionFilter();

createRoot(document.getElementById('root')!).render(
  <StrictMode>
    <BrowserRouter>
      <QueryClientProvider client={queryClient}>
        <AppProviders>
          <AppRoutes />
        </AppProviders>
      </QueryClientProvider>
    </BrowserRouter>
  </StrictMode>,
);
