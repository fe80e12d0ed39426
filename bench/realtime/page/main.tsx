// The collection tree of a 5,000-request workspace, kept in step by a
// workspace channel whose events the benchmark script hands in through
// `window.realtimeBench.emit`.
import { QueryClient, QueryClientProvider, useQuery } from '@tanstack/react-query';
import { StrictMode } from 'react';
import { createRoot } from 'react-dom/client';
import { AppContextMenuProvider, ThemeProvider } from '../../../ui/kit';
import { CollectionTree, normalizeWorkspace, serviceQueries, WorkspaceChannelSync } from '../../../ui/workspaces';

const FOLDERS = 50;
const REQUESTS_PER_FOLDER = 100;

function workspace() {
  const folders = Array.from({ length: FOLDERS }, (_, folder) => ({
    id: 1000 + folder,
    name: `Folder ${folder}`,
    requests: Array.from({ length: REQUESTS_PER_FOLDER }, (_, index) => ({
      id: 100_000 + folder * REQUESTS_PER_FOLDER + index,
      name: `Request ${folder}.${index}`,
      method: 'GET',
      url: `https://api.example.test/${folder}/${index}`,
      order: index,
      examples: [],
    })),
  }));
  return normalizeWorkspace({ id: 1, name: 'Bench', projects: [{ id: 1, name: 'API', folders }] })!;
}

const cache = new QueryClient({ defaultOptions: { queries: { retry: false } } });
cache.setQueryData(serviceQueries.workspace(1).queryKey, workspace());

// Every row of the first folders is on screen; the rest stay folded.
const expanded: Record<string, boolean> = { 'project:1': true };
for (let folder = 0; folder < 3; folder++) expanded[`folder:${1000 + folder}`] = true;

function Tree() {
  // No member session here: the query never fetches and shows the cached tree.
  const { data } = useQuery(serviceQueries.workspace(1));
  return (
    <div style={{ height: '100vh', overflow: 'auto', width: 320 }}>
      <CollectionTree workspace={data} expanded={expanded} selection={null} />
    </div>
  );
}

const handlers = new Map<string, (data: unknown) => void>();
const sync = new WorkspaceChannelSync({
  client: {
    subscribe: () => ({
      bind: (event: string, callback: (data: unknown) => void) => handlers.set(event, callback),
      unbind: (event: string) => handlers.delete(event),
    }),
    unsubscribe: () => {},
  },
  cache,
  workspaceId: 1,
  enabled: true,
});
sync.start();

Object.assign(window, {
  realtimeBench: {
    emit: (event: string, data: unknown) => handlers.get(event)?.(data),
    pending: () => sync.pending().length,
  },
});

createRoot(document.getElementById('root')!).render(
  <StrictMode>
    <ThemeProvider>
      <AppContextMenuProvider>
        <QueryClientProvider client={cache}>
          <Tree />
        </QueryClientProvider>
      </AppContextMenuProvider>
    </ThemeProvider>
  </StrictMode>,
);
