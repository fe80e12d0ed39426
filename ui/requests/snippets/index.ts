export { buildSnippetRequest, type SnippetRequest } from './snippetRequest';
export { generateSnippet, snippetLanguages, type SnippetLanguage, type SnippetLanguageId } from './generators';
export { CodeSnippets, NO_SNIPPET_TEXT, type CodeSnippetsProps } from './CodeSnippets';
