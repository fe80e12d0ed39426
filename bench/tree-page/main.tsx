// The collection tree alone, over a large workspace held in the query cache,
// driven by bench/tree-render.mjs: realtime-style patches and search keys.
import { QueryClient, QueryClientProvider, useQuery } from '@tanstack/react-query';
import { StrictMode } from 'react';
import { createRoot } from 'react-dom/client';
import '../../ui/styles/index.css';
import { AppContextMenuProvider, ThemeProvider } from '../../ui/kit';
import {
  applyRequestUpdate,
  CollectionTree,
  normalizeWorkspace,
  serviceQueries,
  upsertCachedRequest,
  type Workspace,
} from '../../ui/workspaces';

const params = new URLSearchParams(location.search);
const PROJECTS = Number(params.get('projects') ?? 10);
const FOLDERS_PER_PROJECT = Number(params.get('folders') ?? 20);
const REQUESTS_PER_FOLDER = Number(params.get('requests') ?? 25);
const METHODS = ['GET', 'POST', 'PUT', 'PATCH', 'DELETE'];

function makeWorkspace(): Workspace {
  let requestId = 1;
  let folderId = 1;
  const projects = Array.from({ length: PROJECTS }, (_, p) => ({
    id: p + 1,
    name: `Project ${p + 1}`,
    color: '#5fa6f5',
    folders: Array.from({ length: FOLDERS_PER_PROJECT }, () => {
      const id = folderId++;
      return {
        id,
        name: `Folder ${id}`,
        requests: Array.from({ length: REQUESTS_PER_FOLDER }, (_, order) => {
          const rid = requestId++;
          return {
            id: rid,
            folder_id: id,
            order,
            name: `Request ${rid} ${['users', 'orders', 'billing', 'search'][rid % 4]}`,
            method: METHODS[rid % METHODS.length],
            url: `https://api.example.test/v1/items/${rid}`,
          };
        }),
      };
    }),
  }));
  return normalizeWorkspace({ id: 1, name: 'Benchmark', projects })!;
}

const workspace = makeWorkspace();
const expanded: Record<string, true> = {};
for (const project of workspace.projects) {
  expanded[`project:${project.id}`] = true;
  for (const folder of project.folders) expanded[`folder:${folder.id}`] = true;
}
const queryClient = new QueryClient();
queryClient.setQueryData(serviceQueries.workspace(1).queryKey, workspace);

function Bench() {
  const { data } = useQuery({ ...serviceQueries.workspace(1), enabled: false });
  return (
    <div style={{ height: '100vh', width: 320 }}>
      <CollectionTree workspace={data ?? null} expanded={expanded} selection={null} canReorder />
    </div>
  );
}

/** Runs `change` at the start of a frame and answers the time until that frame is painted. */
function timeFrame(change: () => void): Promise<{ frameMs: number }> {
  return new Promise((resolve) => {
    requestAnimationFrame(() => {
      const started = performance.now();
      change();
      const channel = new MessageChannel();
      channel.port1.onmessage = () => resolve({ frameMs: performance.now() - started });
      channel.port2.postMessage(null);
    });
  });
}

const totalRequests = PROJECTS * FOLDERS_PER_PROJECT * REQUESTS_PER_FOLDER;
const totalFolders = PROJECTS * FOLDERS_PER_PROJECT;

Object.assign(window, {
  bench: {
    rows: () => document.querySelectorAll('.vq-tree-row').length,
    /** A "request.updated" of one request: its name changes. */
    renameRequest: (n: number) => {
      const id = 1 + ((n * 7919) % totalRequests);
      let patchMs = 0;
      return timeFrame(() => {
        const started = performance.now();
        applyRequestUpdate(queryClient, 1, id, { id, name: `Renamed ${n}` });
        patchMs = performance.now() - started;
      }).then((timing) => ({ ...timing, patchMs }));
    },
    /** A "request.created" in one folder. */
    createRequest: (n: number) => {
      const folderId = 1 + ((n * 31) % totalFolders);
      const id = totalRequests + 1 + n;
      let patchMs = 0;
      return timeFrame(() => {
        const started = performance.now();
        upsertCachedRequest(queryClient, 1, folderId, { id, name: `Created ${n}`, method: 'POST', order: 999 });
        patchMs = performance.now() - started;
      }).then((timing) => ({ ...timing, patchMs }));
    },
    /** One key typed into the search field, to the given full text. */
    typeSearch: (text: string) => {
      const input = document.querySelector<HTMLInputElement>('input[aria-label="Search collection"]')!;
      const setValue = Object.getOwnPropertyDescriptor(HTMLInputElement.prototype, 'value')!.set!;
      return timeFrame(() => {
        setValue.call(input, text);
        input.dispatchEvent(new Event('input', { bubbles: true }));
      });
    },
  },
});

const mountStarted = performance.now();
createRoot(document.getElementById('root')!).render(
  <StrictMode>
    <ThemeProvider>
      <AppContextMenuProvider>
        <QueryClientProvider client={queryClient}>
          <Bench />
        </QueryClientProvider>
      </AppContextMenuProvider>
    </ThemeProvider>
  </StrictMode>,
);
requestAnimationFrame(() => setTimeout(() => Object.assign(window, { mountMs: performance.now() - mountStarted })));
