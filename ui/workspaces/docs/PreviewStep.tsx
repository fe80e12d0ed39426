import type { Project } from '../service/records';
import { accentOrDefault, fileStem, type DocsConfig } from './docsConfig';
import { DocsLogo } from './DocsLogo';
import { projectRequests, projectStats } from './projectStats';

const PREVIEW_METHOD_COLORS: Record<string, string> = {
  GET: '#10b981',
  POST: '#3b82f6',
  PUT: '#f59e0b',
  PATCH: '#a855f7',
  DELETE: '#ef4444',
};

const text = (value: unknown): string => (typeof value === 'string' ? value : '');

function PreviewCounter({ label, value }: { label: string; value: number }) {
  return (
    <div className="vq-docs-counter">
      <span className="vq-docs-counter__value">{value}</span>
      <span className="vq-docs-counter__label">{label}</span>
    </div>
  );
}

export function PreviewStep({ project, config, isDesktop }: { project: Project; config: DocsConfig; isDesktop: boolean }) {
  const stats = projectStats(project);
  const accent = accentOrDefault(config.accentColor);
  const sample = projectRequests(project)
    .slice(0, 3)
    .map((request) => ({ id: String(request.id), method: text(request.method).toUpperCase() || 'GET', url: text(request.url) || '/', name: text(request.name) }));
  const lines = sample.length > 0 ? sample : [{ id: 'sample', method: 'GET', url: '/api/v1/resource', name: '' }];
  return (
    <section className="vq-docs-panel">
      <h2>Preview &amp; Export</h2>
      <p className="vq-docs-lead">Review your documentation before exporting.</p>
      <div className="vq-docs-counters">
        <PreviewCounter label="Endpoints" value={stats.endpoints} />
        <PreviewCounter label="Folders" value={stats.folders} />
        <PreviewCounter label="Env Vars" value={stats.variables} />
        <PreviewCounter label="Secured" value={stats.secured} />
      </div>
      <div className="vq-docs-label">Live Preview</div>
      <div className="vq-docs-mock" aria-label="Live Preview">
        <div className="vq-docs-mock__bar">
          <span className="vq-docs-mock__dots" aria-hidden="true">
            <i />
            <i />
            <i />
          </span>
          <span className="vq-docs-mock__file">{`${fileStem(config.projectName)}.html`}</span>
        </div>
        <div className="vq-docs-mock__body">
          <div className="vq-docs-mock__brand">
            <DocsLogo config={config} accent={accent} size={28} />
            <span>
              <strong>{config.projectName || 'API'}</strong>
              <small>{config.tagline}</small>
            </span>
          </div>
          <div className="vq-docs-mock__kicker" style={{ color: accent }}>
            API Reference
          </div>
          <div className="vq-docs-mock__title">{config.heroTitle || 'Your API Title'}</div>
          <div className="vq-docs-mock__desc">{config.heroDescription || 'Description...'}</div>
          <div className="vq-docs-mock__stats">
            <span>
              <b>{stats.endpoints}</b> Endpoints
            </span>
            <span>
              <b>{stats.folders}</b> Groups
            </span>
            <span>
              <b>{stats.secured}</b> Secured
            </span>
          </div>
          <ul className="vq-docs-mock__list">
            {lines.map((line) => (
              <li key={line.id}>
                <span className="vq-docs-mock__method" style={{ color: PREVIEW_METHOD_COLORS[line.method] ?? '#94a3b8' }}>
                  {line.method}
                </span>
                <span className="vq-docs-mock__url">{line.url}</span>
                <span className="vq-docs-mock__name">{line.name}</span>
              </li>
            ))}
          </ul>
        </div>
      </div>
      <p className="vq-docs-hint">
        {isDesktop
          ? 'A file dialog will open to choose where to save your document.'
          : "The document will be downloaded to your browser's download folder."}
      </p>
    </section>
  );
}
