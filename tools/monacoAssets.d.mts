import type { Plugin } from 'vite';

export declare const codeEditorLanguages: string[];
export declare const codeEditorAssetDir: string;
export declare function monacoVsDir(): string;
export declare function monacoAssetFiles(vsDir?: string, languages?: readonly string[]): string[];
export declare function firstEditorFiles(vsDir?: string): string[];
export declare function monacoAssetsPlugin(): Plugin;
