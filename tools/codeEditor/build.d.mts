export declare function monacoEsmDir(): string;
export declare function buildCodeEditorModule(
  workers: { editor: string; json: string },
  languages: readonly string[],
): Promise<{ script: string; stylesheet: string }>;
