import { Skeleton } from '@mantine/core';

/** Covers the whole page while the member's data loads; the page is mounted beneath. */
export function AppLoadingSkeleton() {
  return (
    <div className="vq-app-skeleton" role="status" aria-label="Loading application" aria-busy="true">
      <Skeleton height={48} radius={0} />
      <div className="vq-app-skeleton__row">
        <div className="vq-app-skeleton__sidebar">
          <TreeSkeleton />
        </div>
        <BodySkeleton />
      </div>
    </div>
  );
}

/** Stands in for the body while the active workspace's tree loads. */
export function BodySkeleton() {
  return (
    <div className="vq-body-skeleton" aria-busy="true">
      <Skeleton height={36} radius="md" />
      <Skeleton height={18} width="40%" radius="md" />
      <Skeleton height={220} radius="md" />
    </div>
  );
}

/** Three bars where the tree will be. */
export function TreeSkeleton() {
  return (
    <div className="vq-tree-skeleton" aria-busy="true">
      <Skeleton height={14} width="80%" radius="sm" />
      <Skeleton height={14} width="65%" radius="sm" />
      <Skeleton height={14} width="72%" radius="sm" />
    </div>
  );
}
