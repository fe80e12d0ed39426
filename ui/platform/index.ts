/**
 * The page's desktop platform: the bridge itself and one module per shell
 * service. Services with clashing function names are grouped by service.
 */
export * from './core';
export * from './event';
export * as app from './app';
export * as clipboard from './clipboard';
export * as dialog from './dialog';
export * as fs from './fs';
export * as opener from './opener';
export * as path from './path';
export * as process from './process';
export * as shell from './shell';
export * as updater from './updater';
export * from './window';
export * from './browserHttpClient';
export * from './offThreadHttp';
export * from './replyBody';
export * from './workerChannel';
