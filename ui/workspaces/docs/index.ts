// The documentation generator and the standalone page it writes.
export { DocsGeneratorPage } from './DocsGeneratorPage';
export { buildDocsHtml } from './buildDocsHtml';
export { buildDocsData, joinBaseUrl, type DocsData, type DocsEndpoint, type DocsSection } from './buildDocsData';
export { flattenDocsEndpoints, type DocsSourceEndpoint } from './flattenDocsEndpoints';
export { lightenColor } from './lightenColor';
export { docsDefaultConfig, docsAccentPresets, docsFileName, type DocsConfig } from './docsConfig';
