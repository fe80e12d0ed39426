import { Button } from '@mantine/core';
import { nameText, type EntityId, type Project } from '../service/records';
import { FolderIcon, PlusIcon, ProjectIcon } from '../tree/treeIcons';
import { countText, folderLine, projectAccentColor } from './overviewModel';
import './overviews.css';

export interface ProjectOverviewProps {
  project: Project;
  onAddFolder(): void;
  onSelectFolder(folderId: EntityId): void;
}

/** One project's root folders as cards. */
export function ProjectOverview({ project, onAddFolder, onSelectFolder }: ProjectOverviewProps) {
  const accent = projectAccentColor(project.color);
  return (
    <div className="vq-overview">
      <header className="vq-overview-header">
        <span
          className="vq-overview-tile"
          style={{ color: accent, backgroundColor: `color-mix(in srgb, ${accent} 12%, transparent)` }}
        >
          <ProjectIcon size={20} />
        </span>
        <div className="vq-overview-heading">
          <span className="vq-overview-kicker">Project</span>
          <h2>{nameText(project.name)}</h2>
          <p>{countText(project.folders.length, 'folder')}</p>
        </div>
        <div className="vq-overview-actions">
          <Button size="xs" leftSection={<PlusIcon size={14} />} onClick={onAddFolder}>
            Add folder
          </Button>
        </div>
      </header>
      <div className="vq-overview-grid">
        {project.folders.map((folder) => (
          <button type="button" key={folder.id} className="vq-overview-card" onClick={() => onSelectFolder(folder.id)}>
            <span className="vq-overview-card-title">
              <FolderIcon size={15} style={{ color: accent }} />
              {nameText(folder.name)}
            </span>
            <span className="vq-overview-muted">{folderLine(folder)}</span>
          </button>
        ))}
        <button type="button" className="vq-overview-card vq-overview-card--add" onClick={onAddFolder}>
          + Add folder
        </button>
      </div>
    </div>
  );
}
