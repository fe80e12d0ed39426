import { QueryClient } from '@tanstack/react-query';

/**
 * The one query cache of the front end. Queries retry once and are not
 * refetched when the window regains focus.
 */
export const queryClient = new QueryClient({
  defaultOptions: {
    queries: { retry: 1, refetchOnWindowFocus: false },
  },
});
