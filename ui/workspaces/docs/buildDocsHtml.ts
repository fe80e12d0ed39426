import type { Project } from '../service/records';
import { buildDocsData } from './buildDocsData';
import { accentOrDefault, imageDataUrlOrEmpty, type DocsConfig } from './docsConfig';
import { lightenColor } from './lightenColor';
import { writeDocsPage } from './page/writeDocsPage';

/** How much lighter the page's second accent is, per channel. */
const LIGHT_ACCENT_STEP = 26;

/** The standalone documentation page of the project. */
export function buildDocsHtml(project: Project, config: DocsConfig): string {
  const accent = accentOrDefault(config.accentColor);
  return writeDocsPage(buildDocsData(project, config), {
    projectName: config.projectName,
    logoFile: imageDataUrlOrEmpty(config.logoFile),
    logoText: config.logoText,
    showAuth: config.showAuth,
    accent,
    accentLight: lightenColor(accent, LIGHT_ACCENT_STEP),
  });
}
