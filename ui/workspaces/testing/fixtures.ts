import { QueryClient } from '@tanstack/react-query';
import { serviceQueries } from '../service/queries';
import { normalizeWorkspace, type EntityId, type Workspace } from '../service/records';

/**
 * Workspace 1: project 1 holds folder 10 (requests 100, 101; child 11 with
 * child 12 holding request 120 with example 500) and folder 20 (request 200);
 * project 2 holds folder 30.
 */
export function sampleTree(): Workspace {
  return normalizeWorkspace({
    id: 1,
    name: 'Team',
    projects: [
      {
        id: 1,
        name: 'API',
        environments: [{ id: 1, name: 'host', value: 'h' }],
        folders: [
          {
            id: 10,
            name: 'Users',
            requests: [
              { id: 100, name: 'List', order: 0, auth_type: 'bearer_token', auth: '{"token":"t"}', auth_send: 'header' },
              { id: 101, name: 'Get', order: 1 },
            ],
            children: [
              {
                id: 11,
                name: 'Admin',
                children: [
                  {
                    id: 12,
                    name: 'Deep',
                    requests: [{ id: 120, name: 'Nested', examples: [{ id: 500, name: 'OK', status: '200' }] }],
                  },
                ],
              },
            ],
          },
          { id: 20, name: 'Orders', requests: [{ id: 200, name: 'Create' }] },
        ],
      },
      { id: 2, name: 'Other', folders: [{ id: 30, name: 'Misc' }] },
    ],
  })!;
}

export function cacheWithTree(tree: Workspace = sampleTree()): QueryClient {
  const cache = new QueryClient({ defaultOptions: { queries: { retry: false } } });
  cache.setQueryData(serviceQueries.workspace(tree.id).queryKey, tree);
  return cache;
}

export function cachedTree(cache: QueryClient, id: EntityId = 1): Workspace {
  return cache.getQueryData(serviceQueries.workspace(id).queryKey)!;
}
