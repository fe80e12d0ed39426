export { buildSnippetRequest, type SnippetRequest } from './snippetRequest';
export { generateSnippet, snippetLanguages, type SnippetLanguage, type SnippetLanguageId } from './generators';
