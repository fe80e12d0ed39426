import { Loader } from '@mantine/core';
import { StrokeIcon } from '../../kit';
import type { Project, Workspace } from '../service/records';
import { projectAccentColor } from '../tree/projectColor';
import { countLabel, projectStats } from './projectStats';

export interface SelectProjectStepProps {
  workspace: Workspace | null;
  isLoading: boolean;
  pickedId: string | null;
  onPick: (project: Project) => void;
}

export function SelectProjectStep({ workspace, isLoading, pickedId, onPick }: SelectProjectStepProps) {
  return (
    <section className="vq-docs-panel">
      <h2>Choose a Project</h2>
      <p className="vq-docs-lead">Select the project you want to export as API documentation.</p>
      {isLoading ? (
        <div className="vq-docs-empty">
          <Loader size="sm" />
          <span>Loading workspace…</span>
        </div>
      ) : !workspace || workspace.projects.length === 0 ? (
        <div className="vq-docs-empty">
          <strong>No projects found</strong>
          <span>Create a project in your workspace first, then come back to export it as documentation.</span>
        </div>
      ) : (
        <>
          <div className="vq-docs-label">Select a project to export</div>
          <div className="vq-docs-projects">
            {workspace.projects.map((project) => {
              const stats = projectStats(project);
              const picked = String(project.id) === pickedId;
              return (
                <button
                  key={String(project.id)}
                  type="button"
                  className="vq-docs-project"
                  aria-pressed={picked}
                  onClick={() => onPick(project)}
                >
                  <span className="vq-docs-project__dot" style={{ background: projectAccentColor(project.color) }} />
                  <span className="vq-docs-project__text">
                    <span className="vq-docs-project__name">{project.name}</span>
                    <span className="vq-docs-project__counts">
                      {countLabel(stats.folders, 'folder')} · {countLabel(stats.endpoints, 'endpoint')}
                    </span>
                  </span>
                  {picked && (
                    <StrokeIcon size={18} className="vq-docs-project__check">
                      <path d="M5 12l5 5 9-10" />
                    </StrokeIcon>
                  )}
                </button>
              );
            })}
          </div>
        </>
      )}
    </section>
  );
}
