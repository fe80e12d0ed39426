import { Button } from '@mantine/core';
import { useMemo } from 'react';
import { methodClassName } from '../../requests';
import { nameText, type EntityId, type Workspace } from '../service/records';
import { FolderIcon, PlusIcon, ProjectIcon, RequestsIcon, VariablesIcon, WorkspaceIcon } from '../tree/treeIcons';
import { flattenWorkspaceRequests, methodLabel, projectAccentColor, projectRequestCount, workspaceCounts } from './overviewModel';
import './overviews.css';
import { StatCard } from './StatCard';

const LISTED_REQUESTS = 25;
const FOLDER_CHIPS = 6;

export interface WorkspaceOverviewProps {
  workspace: Workspace | null | undefined;
  onAddProject(): void;
  /** Opens the environment manager; without it the button is not offered. */
  onOpenEnvironments?: () => void;
  onOpenRequest(target: { requestId: EntityId; folderId: EntityId }): void;
  onOpenFolder(folderId: EntityId): void;
}

/** The whole workspace at a glance: counts, requests and projects. */
export function WorkspaceOverview({ workspace, onAddProject, onOpenEnvironments, onOpenRequest, onOpenFolder }: WorkspaceOverviewProps) {
  const requests = useMemo(() => (workspace ? flattenWorkspaceRequests(workspace) : []), [workspace]);
  if (!workspace) return null;
  const counts = workspaceCounts(workspace, requests.length);

  return (
    <div className="vq-overview">
      <header className="vq-overview-header">
        <span className="vq-overview-tile" data-accent="true">
          <WorkspaceIcon size={20} />
        </span>
        <div className="vq-overview-heading">
          <span className="vq-overview-kicker">Workspace overview</span>
          <h2>{workspace.name}</h2>
          <p>Browse your APIs, jump into a saved request, or start something new.</p>
        </div>
        <div className="vq-overview-actions">
          <Button size="xs" leftSection={<PlusIcon size={14} />} onClick={onAddProject}>
            New project
          </Button>
          {onOpenEnvironments && (
            <Button size="xs" variant="default" onClick={onOpenEnvironments}>
              Environments
            </Button>
          )}
        </div>
      </header>

      <div className="vq-overview-stats">
        <StatCard icon={<ProjectIcon size={16} />} label="Projects" value={counts.projects} />
        <StatCard icon={<FolderIcon size={16} />} label="Folders" value={counts.folders} tint="#5fa6f5" />
        <StatCard icon={<RequestsIcon size={16} />} label="Requests" value={counts.requests} tint="#6bbf59" />
        <StatCard icon={<VariablesIcon size={16} />} label="Environments" value={counts.environments} tint="#b675f0" />
      </div>

      {workspace.projects.length === 0 ? (
        <div className="vq-overview-empty">
          <h3>Your workspace is empty</h3>
          <p>Create a project to organize folders and requests. You can import from Zadarev later as well.</p>
          <Button size="xs" onClick={onAddProject}>
            Create your first project
          </Button>
        </div>
      ) : (
        <div className="vq-overview-columns">
          <section className="vq-overview-section">
            <div className="vq-overview-section-head">
              <h3>Requests</h3>
              <span className="vq-overview-chip">{requests.length}</span>
            </div>
            {requests.length === 0 ? (
              <p className="vq-overview-muted">No requests yet. Open a folder in the sidebar and add one.</p>
            ) : (
              <div className="vq-overview-list">
                {requests.slice(0, LISTED_REQUESTS).map((entry) => {
                  const method = methodLabel(entry.request.method);
                  return (
                    <button
                      type="button"
                      key={entry.request.id}
                      className="vq-overview-item"
                      onClick={() => onOpenRequest({ requestId: entry.request.id, folderId: entry.folderId })}
                    >
                      <span className={`vq-overview-method ${methodClassName(method)}`}>{method}</span>
                      <span className="vq-overview-item-text">
                        <span className="vq-overview-item-name">{nameText(entry.request.name)}</span>
                        <span className="vq-overview-item-path">
                          <span className="vq-overview-dot" style={{ backgroundColor: entry.projectColor }} />
                          {entry.projectName} / {entry.folderName}
                        </span>
                      </span>
                    </button>
                  );
                })}
              </div>
            )}
          </section>
          <section className="vq-overview-section">
            <div className="vq-overview-section-head">
              <h3>Projects</h3>
              <Button size="compact-xs" variant="subtle" leftSection={<PlusIcon size={12} />} onClick={onAddProject}>
                New
              </Button>
            </div>
            <div className="vq-overview-list">
              {workspace.projects.map((project) => (
                <div key={project.id} className="vq-overview-project">
                  <div className="vq-overview-project-head">
                    <ProjectIcon size={15} style={{ color: projectAccentColor(project.color) }} />
                    <span className="vq-overview-item-name">{nameText(project.name)}</span>
                    <span className="vq-overview-chip">{projectRequestCount(project)}</span>
                  </div>
                  {project.folders.length > 0 && (
                    <div className="vq-overview-folder-chips">
                      {project.folders.slice(0, FOLDER_CHIPS).map((folder) => (
                        <button type="button" key={folder.id} className="vq-overview-folder-chip" onClick={() => onOpenFolder(folder.id)}>
                          <FolderIcon size={12} />
                          {nameText(folder.name)}
                        </button>
                      ))}
                      {project.folders.length > FOLDER_CHIPS && (
                        <span className="vq-overview-muted">+{project.folders.length - FOLDER_CHIPS} more</span>
                      )}
                    </div>
                  )}
                </div>
              ))}
            </div>
          </section>
        </div>
      )}

      <p className="vq-overview-tip">
        <strong>Tip:</strong> Use <code>{'{{VAR_NAME}}'}</code> in URLs, headers and bodies — they'll be replaced with environment values
        when you send the request.
      </p>
    </div>
  );
}
