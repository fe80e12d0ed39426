export { AutoRequestRunner, type AutoRequestRunnerProps } from './AutoRequestRunner';
export { historyKey, type AutoRequestHistoryEntry, type AutoRequestResult } from './runHistory';
export type { AutoRequestTarget } from './runTargets';
