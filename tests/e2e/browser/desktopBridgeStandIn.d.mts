import type { Page } from 'playwright-core';

export interface BridgeStandInState {
  /** `/appVersions` calls fail at the transport, as an unreachable service would. */
  failVersions: boolean;
  /** What the updater's check answers; a text is thrown as its failure. */
  updateCheck: unknown;
  /** The channel of the running download-and-install, once one started. */
  installChannel: number | null;
  /** The text a download and install fails with once its channel is open; null: it runs on. */
  installFailure: string | null;
  /** Every command name called, in order. */
  commands: string[];
}

declare global {
  interface Window {
    __bridgeStandIn: BridgeStandInState;
  }
}

/** Makes the page believe it runs in the desktop shell (before its first load). */
export function installBridgeStandIn(page: Page): Promise<void>;
/** Sends messages on a channel the page opened, as the shell would. */
export function sendOnChannel(page: Page, channel: number, messages: unknown[]): Promise<void>;
