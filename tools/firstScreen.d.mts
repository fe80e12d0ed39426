import type { InlineConfig, Plugin, PluginOption } from 'vite';

export declare const FIRST_SCREEN_MARKER: string;
export declare function renderFirstScreenTemplates(viteConfig: InlineConfig): Promise<string>;
export declare function startAppFromStartUpScript(html: string): string;
export declare function firstScreenPlugin(options: { root: string; envDir: string; plugins: PluginOption[] }): Plugin;
