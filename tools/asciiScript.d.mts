import type { Plugin } from 'vite';

export declare function asciiOnlyScript(code: string): { code: string; kept?: string };
export declare function asciiScriptsPlugin(): Plugin;
