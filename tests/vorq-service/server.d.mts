import type { EventEmitter } from 'node:events';
import type { Server } from 'node:http';

/** A test switch: matching calls fail, answer slowly or lose their connection. */
export interface Rule {
  method?: string;
  /** Regular expression over the path below the API base ("/workspaces"). */
  path?: string;
  status?: number;
  body?: unknown;
  delayMs?: number;
  drop?: boolean;
  times?: number;
}

export interface ServiceOptions {
  port?: number;
  signInCode?: string;
  realtimeAppKey?: string;
  realtimeAppSecret?: string;
  log?: (line: string) => void;
  /** Keep the records in this file across runs; in memory only without it. */
  dataFile?: string;
  /** The published versions listed at the start; none without. */
  appVersions?: Rec[];
  /** Answer the test switches over HTTP under "/__control"; off unless a test asks. */
  testControls?: boolean;
}

type Rec = Record<string, any>;

export interface StandInStore {
  members: Map<number, Rec>;
  workspaces: Map<number, Rec>;
  projects: Map<number, Rec>;
  folders: Map<number, Rec>;
  requests: Map<number, Rec>;
  examples: Map<number, Rec>;
  environments: Map<number, Rec>;
  invitations: Map<number, Rec>;
  referrals: Rec[];
  tokens: Map<string, number>;
  memberByMobile(mobile: string): Rec | undefined;
  nextId(kind: string): number;
  now(): string;
  createWorkspace(ownerId: number, name: string): Rec;
  createProject(workspaceId: number, fields: Rec): Rec;
  createFolder(projectId: number, parentId: number | null, name: string): Rec;
  createRequest(folderId: number, fields: Rec): Rec;
  /** An empty store whose ids continue this one's, for an import built apart. */
  stagingArea(): StandInStore;
  createExample(requestId: number, fields: Rec): Rec;
  createEnvironment(projectId: number, fields: Rec): Rec;
  workspaceTree(workspaceId: number): Rec;
  workspaceList(memberId: number): { workspaces: Rec[]; invited_workspaces: Rec[] };
  workspaceOf(kind: 'project' | 'folder' | 'request' | 'example' | 'environment', id: number): number | undefined;
  foldersIn(projectId: number, parentId: number | null): Rec[];
  requestsIn(folderId: number): Rec[];
}

/** The realtime endpoint's test switches. */
export interface RealtimeSwitches {
  dropConnections(options?: { abrupt?: boolean }): void;
  refuseUpgrades(on: boolean): void;
  ignorePings(on: boolean): void;
  rejectSubscriptions(on: boolean): void;
  holdBroadcasts(): void;
  releaseBroadcasts(): void;
  delayBroadcasts(ms: number): void;
  /** A text goes out unchanged, anything else as JSON. */
  inject(frame: unknown, target?: { channel?: string }): void;
  sockets(): Array<{ socketId: string; channels: string[]; pongs: number }>;
  /** Notes which member's authorisation a socket was given for a channel. */
  grant(socketId: string, channel: string, memberId: number): void;
  /** Closes the member's sockets on the channel (retry code), so their access ends at once. */
  endAccess(channel: string, memberId: number): void;
  reset(): void;
}

export interface VorqService {
  port: number;
  origin: string;
  apiBaseUrl: string;
  realtimeAppKey: string;
  realtimeAppSecret: string;
  server: Server;
  store: StandInStore;
  events: EventEmitter;
  realtime: RealtimeSwitches;
  addRule(rule: Rule): number;
  clearRules(): void;
  codeFor(mobile: string): string | undefined;
  createSession(mobile: string): { member: Rec; token: string; isNew: boolean };
  /** Replaces the published versions of `/appVersions`. */
  setAppVersions(list: Rec[]): void;
  close(): Promise<void>;
}

/** The largest body a call takes; an import takes up to `MAX_IMPORT_BODY_BYTES`. Larger bodies answer 413. */
export const MAX_BODY_BYTES: number;
export const MAX_IMPORT_BODY_BYTES: number;
/** The largest body of a call open without a token (the sign-in). */
export const MAX_OPEN_BODY_BYTES: number;
/** How deep folders may nest. */
export const MAX_FOLDER_DEPTH: number;
export const API_BASE_PATH: string;
/** The signed updater's feed manifest: the installed version only. */
export const RELEASE_MANIFEST_PATH: string;
/** Where installer files are served: "/files/<name>". */
export const INSTALLER_PATH: string;
/** The bytes of the installer served under a name. */
export function installerBytes(name: string): Buffer;
export function startVorqService(options?: ServiceOptions): Promise<VorqService>;
