import { fromStoredResponse } from '../../requests';
import type { Project } from '../service/records';
import type { DocsConfig } from './docsConfig';
import { flattenDocsEndpoints, type DocsSourceEndpoint } from './flattenDocsEndpoints';

export interface DocsParameter {
  name: string;
  in: 'query' | 'header';
  type: 'string';
  required: boolean;
  desc: string;
}

export interface DocsEndpoint {
  id: string;
  method: string;
  path: string;
  summary: string;
  description: string;
  parameters: DocsParameter[];
  requestExample: unknown;
  responseExample: unknown;
}

export interface DocsSection {
  groupName: string;
  endpoints: DocsEndpoint[];
}

export interface DocsCard {
  label: string;
  value: string;
  desc: string;
}

/** What the page shows, embedded in it as data. */
export interface DocsData {
  title: string;
  version: string;
  landingConfig: {
    heroTag: string;
    heroTitle: string;
    heroDescription: string;
    envConfigCards: DocsCard[];
  };
  envVars: Record<string, string>;
  sections: DocsSection[];
}

/** The text as JSON when it parses strictly, else the text; null for an empty text. */
function jsonOrText(text: string): unknown {
  if (text === '') return null;
  try {
    return JSON.parse(text);
  } catch {
    return text;
  }
}

function responseExample(raw: unknown): unknown {
  if (raw === undefined) return null;
  const shown = fromStoredResponse(raw);
  if (shown && shown.body !== '') return jsonOrText(shown.body);
  return typeof raw === 'string' ? jsonOrText(raw) : raw;
}

/** The base with its trailing "/" removed and the path without its leading ones: exactly one "/" between them. */
export function joinBaseUrl(baseUrl: string, url: string): string {
  if (baseUrl === '') return url;
  const base = baseUrl.replace(/\/+$/, '');
  const path = url.replace(/^\/+/, '');
  return path === '' ? base : `${base}/${path}`;
}

function documentEndpoint(source: DocsSourceEndpoint, id: string, baseUrl: string): DocsEndpoint {
  return {
    id,
    method: source.method,
    path: joinBaseUrl(baseUrl, source.url),
    summary: source.name,
    description: source.name,
    parameters: [
      ...source.params.map((row) => ({ name: row.key, in: 'query' as const, type: 'string' as const, required: false, desc: row.description })),
      ...source.headers.map((row) => ({ name: row.key, in: 'header' as const, type: 'string' as const, required: true, desc: row.value })),
    ],
    requestExample: jsonOrText(source.body),
    responseExample: responseExample(source.responseRaw),
  };
}

function sectionsOf(sources: readonly DocsSourceEndpoint[], baseUrl: string): DocsSection[] {
  const groups = new Map<string, DocsSourceEndpoint[]>();
  for (const source of sources) {
    const name = source.group === '' ? 'Default' : source.group;
    const members = groups.get(name);
    if (members) members.push(source);
    else groups.set(name, [source]);
  }
  return [...groups].map(([groupName, members], section) => ({
    groupName,
    endpoints: members.map((source, index) => documentEndpoint(source, `ep-${section}-${index}`, baseUrl)),
  }));
}

/** The documentation of every request of the project, as the page embeds it. */
export function buildDocsData(project: Project, config: DocsConfig): DocsData {
  const variables = project.environments;
  const cards: DocsCard[] = variables.map((variable) => ({ label: variable.name, value: variable.value, desc: 'Environment Variable' }));
  if (config.baseUrl !== '') cards.unshift({ label: 'Base URL', value: config.baseUrl, desc: 'Main API endpoint base URL' });
  const envVars: Record<string, string> = Object.create(null);
  for (const variable of variables) envVars[variable.name] = variable.value;
  return {
    title: config.projectName || 'API Documentation',
    version: 'v1.0.0',
    landingConfig: {
      heroTag: 'API Documentation',
      heroTitle: config.heroTitle || 'Welcome to API Portal',
      heroDescription: config.heroDescription || 'Explore the API endpoints, parameters, and responses.',
      envConfigCards: cards,
    },
    envVars: { ...envVars },
    sections: sectionsOf(flattenDocsEndpoints(project.folders), config.baseUrl),
  };
}
