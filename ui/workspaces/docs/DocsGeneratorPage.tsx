import { Button } from '@mantine/core';
import { useReducer } from 'react';
import { useLocation, useNavigate } from 'react-router';
import { BrandLogo, FileNotSavedError, saveHtmlFile, showErrorToast, showFileNotSaved, showSuccessToast } from '../../kit';
import { isDesktopApp } from '../../platform';
import { hasMemberSession } from '../service/memberSession';
import { useWorkspaceDetail } from '../service/queries';
import { useActiveWorkspace } from '../page/useActiveWorkspace';
import { BrandStep } from './BrandStep';
import { buildDocsHtml } from './buildDocsHtml';
import { docsFileName } from './docsConfig';
import { canLeaveStep, docsGeneratorReducer, initialDocsState, nextStep, previousStep } from './docsGeneratorState';
import { DocsStepBar } from './DocsStepBar';
import { DoneStep } from './DoneStep';
import { PreviewStep } from './PreviewStep';
import { SelectProjectStep } from './SelectProjectStep';
import './docsGenerator.css';

/** The documentation generator: pick a project, style the page, preview, then save one HTML file. */
export function DocsGeneratorPage() {
  const navigate = useNavigate();
  const location = useLocation();
  const { activeId, isPending: listPending } = useActiveWorkspace();
  const detail = useWorkspaceDetail(activeId);
  // The tree waits for the workspace list first, which loads only for a member.
  const treeLoading = detail.isLoading || (activeId === null && listPending && hasMemberSession());
  const workspace = detail.data ?? null;
  const [state, dispatch] = useReducer(docsGeneratorReducer, workspace?.name ?? null, initialDocsState);
  const project = workspace?.projects.find((candidate) => String(candidate.id) === state.projectId) ?? null;
  const desktop = isDesktopApp();
  // The router's first entry of this page load has nothing of the app
  // behind it (the page was opened or reloaded here): back is the workspace.
  const goBack = () =>
    void (location.key === 'default' ? navigate({ pathname: '/', search: location.search }, { replace: true }) : navigate(-1));

  const generate = async () => {
    if (!project) return;
    dispatch({ type: 'generating', busy: true });
    try {
      const html = buildDocsHtml(project, state.config);
      const result = await saveHtmlFile(docsFileName(state.config.projectName), html);
      if (result.status === 'saved') {
        dispatch({ type: 'saved', path: result.path });
        showSuccessToast('Document generated successfully!');
      }
    } catch (error) {
      if (error instanceof FileNotSavedError) showFileNotSaved('Failed to export document', error);
      else showErrorToast('Failed to export document');
    } finally {
      dispatch({ type: 'generating', busy: false });
    }
  };

  const done = state.step === 'done';
  return (
    <div className="vq-docs-page">
      <header className="vq-docs-topbar">
        <BrandLogo title="Vorq" subtitle="Docs Generator" />
        {!done && (
          <Button variant="subtle" size="xs" onClick={goBack}>
            Back
          </Button>
        )}
      </header>
      <div className="vq-docs-scroll">
        <div className="vq-docs-column">
          {!done && <DocsStepBar step={state.step} onGo={(step) => dispatch({ type: 'go', step })} />}
          {state.step === 'select' && (
            <SelectProjectStep
              workspace={workspace}
              isLoading={treeLoading}
              pickedId={state.projectId}
              onPick={(picked) => dispatch({ type: 'pickProject', id: String(picked.id), name: picked.name })}
            />
          )}
          {state.step === 'brand' && <BrandStep config={state.config} onEdit={(patch) => dispatch({ type: 'edit', patch })} />}
          {state.step === 'preview' && project && <PreviewStep project={project} config={state.config} isDesktop={desktop} />}
          {done && (
            <DoneStep
              project={project}
              config={state.config}
              savedPath={state.savedPath ?? ''}
              isDesktop={desktop}
              onExportAnother={() => dispatch({ type: 'exportAnother' })}
              onBackToWorkspace={goBack}
            />
          )}
        </div>
      </div>
      {!done && (
        <footer className="vq-docs-footer">
          <Button variant="default" disabled={state.step === 'select'} onClick={() => dispatch({ type: 'go', step: previousStep(state.step) })}>
            Previous
          </Button>
          {state.step === 'preview' ? (
            <Button loading={state.generating} disabled={!project || !workspace} onClick={() => void generate()}>
              Generate Document
            </Button>
          ) : (
            <Button disabled={!canLeaveStep(state)} onClick={() => dispatch({ type: 'go', step: nextStep(state.step) })}>
              Next
            </Button>
          )}
        </footer>
      )}
    </div>
  );
}
