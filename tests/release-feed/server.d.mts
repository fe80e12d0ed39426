export const MANIFEST_PATH: string;

export interface ReleaseFeed {
  feedUrl: string;
  requests: string[];
  setRelease(release: {
    version: string;
    body: string | Buffer;
    signature: string;
    notes?: string;
    pubDate?: string;
    bytesPerSecond?: number;
  }): void;
  setManifestStatus(status: number): void;
  close(): Promise<void>;
}

export function startReleaseFeed(options?: { port?: number }): Promise<ReleaseFeed>;
