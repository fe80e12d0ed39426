import type { Plugin } from 'vite';

export declare const codeEditorLanguages: string[];
export declare const codeEditorAssetDir: string;
export declare function monacoVsDir(): string;
export declare function codeEditorWorkers(vsDir?: string): { editor: string; json: string };
export declare function monacoAssetFiles(vsDir?: string): string[];
export declare function firstEditorFiles(): string[];
export declare function monacoAssetsPlugin(): Plugin;
