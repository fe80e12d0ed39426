import { QueryClient, QueryClientProvider } from '@tanstack/react-query';
import { render } from '@testing-library/react';
import type { ReactElement } from 'react';
import { MemoryRouter, Route, Routes, useLocation } from 'react-router';
import { KitProvider } from './renderWithKit';

function CurrentPath() {
  const { pathname, search } = useLocation();
  return (
    <>
      <output data-testid="path">{pathname}</output>
      <output data-testid="search">{search}</output>
    </>
  );
}

/**
 * Renders `element` at `path` inside a fresh query cache, the kit and a
 * memory router; a list of paths is the history, the last one on show.
 */
export function renderAtRoute(element: ReactElement, path: string | string[] = '/') {
  const entries = typeof path === 'string' ? [path] : path;
  const queryClient = new QueryClient({ defaultOptions: { queries: { retry: false }, mutations: { retry: false } } });
  const view = render(
    <QueryClientProvider client={queryClient}>
      <KitProvider>
        <MemoryRouter initialEntries={entries} initialIndex={entries.length - 1}>
          <Routes>
            <Route path="*" element={element} />
          </Routes>
          <CurrentPath />
        </MemoryRouter>
      </KitProvider>
    </QueryClientProvider>,
  );
  return { ...view, queryClient };
}
