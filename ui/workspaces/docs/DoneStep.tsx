import { Button } from '@mantine/core';
import { CheckCircleIcon } from '../../kit';
import type { Project } from '../service/records';
import { accentOrDefault, type DocsConfig } from './docsConfig';
import { DocsLogo } from './DocsLogo';
import { projectStats } from './projectStats';

export interface DoneStepProps {
  project: Project | null;
  config: DocsConfig;
  savedPath: string;
  isDesktop: boolean;
  onExportAnother: () => void;
  onBackToWorkspace: () => void;
}

export function DoneStep({ project, config, savedPath, isDesktop, onExportAnother, onBackToWorkspace }: DoneStepProps) {
  const stats = project ? projectStats(project) : { endpoints: 0, folders: 0, variables: 0 };
  return (
    <section className="vq-docs-panel vq-docs-done">
      <span className="vq-docs-done__icon">
        <CheckCircleIcon size={40} />
      </span>
      <h2>Document Fully Generated</h2>
      <p className="vq-docs-lead">Your API documentation has been exported successfully.</p>
      <div className="vq-docs-summary">
        <div className="vq-docs-mock__brand">
          <DocsLogo config={config} accent={accentOrDefault(config.accentColor)} size={36} />
          <span>
            <strong>{config.projectName}</strong>
            <small>{config.tagline}</small>
          </span>
        </div>
        <div className="vq-docs-counters">
          <div className="vq-docs-counter">
            <span className="vq-docs-counter__value">{stats.endpoints}</span>
            <span className="vq-docs-counter__label">Endpoints</span>
          </div>
          <div className="vq-docs-counter">
            <span className="vq-docs-counter__value">{stats.folders}</span>
            <span className="vq-docs-counter__label">Folders</span>
          </div>
          <div className="vq-docs-counter">
            <span className="vq-docs-counter__value">{stats.variables}</span>
            <span className="vq-docs-counter__label">Environments</span>
          </div>
        </div>
        <div className="vq-docs-saved">
          <span className="vq-docs-label">{isDesktop ? 'Saved to' : 'Downloaded as'}</span>
          <code className="vq-docs-saved__path">{savedPath}</code>
        </div>
        <p className="vq-docs-hint">
          {config.showAuth
            ? "One self-contained HTML file: your branding, every endpoint with its parameters, request and response samples, the project's variables and a button to authorize live requests."
            : "One self-contained HTML file: your branding, every endpoint with its parameters, request and response samples and the project's variables."}
        </p>
      </div>
      <div className="vq-docs-done__actions">
        <Button variant="default" onClick={onExportAnother}>
          Export Another
        </Button>
        <Button onClick={onBackToWorkspace}>Back to Workspace</Button>
      </div>
    </section>
  );
}
