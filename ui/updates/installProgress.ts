import type { updater } from '../platform';

/** Byte counts of one download-and-install. */
export interface InstallCounters {
  /** 0 when the shell announced no size. */
  total: number;
  received: number;
}

export type InstallPhase = 'downloading' | 'installing';

/** What one event of the shell's download-and-install changes. */
export interface InstallStep {
  counters: InstallCounters;
  progress?: number;
  phase?: InstallPhase;
}

/** Folds one event into the counters; events of other names change nothing. */
export function applyInstallEvent(counters: InstallCounters, event: updater.DownloadEvent): InstallStep {
  switch (event.event) {
    case 'Started':
      return { counters: { ...counters, total: event.data?.contentLength ?? 0 }, progress: 0, phase: 'downloading' };
    case 'Progress': {
      const received = counters.received + event.data.chunkLength;
      const next = { ...counters, received };
      if (counters.total <= 0) return { counters: next };
      return { counters: next, progress: Math.min(100, Math.floor((received / counters.total) * 100 + 0.5)) };
    }
    case 'Finished':
      return { counters, progress: 100, phase: 'installing' };
    default:
      return { counters };
  }
}
