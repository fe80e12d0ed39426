import { act, screen } from '@testing-library/react';
import { notifications } from '@mantine/notifications';
import userEvent from '@testing-library/user-event';
import { beforeEach, describe, expect, it, vi } from 'vitest';
import { FileNotSavedError, saveHtmlFile, type SaveResult } from '../../kit';
import { renderAtRoute } from '../../kit/testing/renderAtRoute';
import { sampleTree } from '../testing/fixtures';
import { MEMBER_SESSION_KEY } from '../service/memberSession';
import { serviceQueries } from '../service/queries';
import { DocsGeneratorPage } from './DocsGeneratorPage';

vi.mock('../../kit', async (importOriginal) => ({ ...(await importOriginal<typeof import('../../kit')>()), saveHtmlFile: vi.fn() }));

beforeEach(() => {
  localStorage.setItem(MEMBER_SESSION_KEY, JSON.stringify({ member_token: 't' }));
  vi.mocked(saveHtmlFile).mockReset();
  // Toasts live in one store for the whole file.
  notifications.clean();
});

/** The generator on workspace 1 with its tree loaded, moved on to the preview of project "API". */
async function openPreview(history: string[] = ['/export-docs?workspace=1']) {
  const view = renderAtRoute(<DocsGeneratorPage />, history);
  act(() => {
    view.queryClient.setQueryData(serviceQueries.workspaces().queryKey, { workspaces: [{ id: 1, name: 'Team' }], invited_workspaces: [] });
    view.queryClient.setQueryData(serviceQueries.workspace(1).queryKey, sampleTree());
  });
  const user = userEvent.setup();
  await user.click(await screen.findByRole('button', { name: /API/ }));
  expect(screen.getByText('4 folders · 4 endpoints')).toBeInTheDocument();
  await user.click(screen.getByRole('button', { name: 'Next' }));
  await user.click(screen.getByRole('button', { name: 'Next' }));
  await screen.findByText('Preview & Export');
  return user;
}

describe('choosing a project', () => {
  it('waits for the tree, then says when the workspace has no projects', async () => {
    const view = renderAtRoute(<DocsGeneratorPage />, '/export-docs?workspace=1');
    expect(screen.getByText('Loading workspace…')).toBeInTheDocument();
    act(() => {
      view.queryClient.setQueryData(serviceQueries.workspaces().queryKey, { workspaces: [{ id: 1, name: 'Team' }], invited_workspaces: [] });
      view.queryClient.setQueryData(serviceQueries.workspace(1).queryKey, { ...sampleTree(), projects: [] });
    });
    expect(await screen.findByText('No projects found')).toBeInTheDocument();
    expect(screen.getByRole('button', { name: 'Next' })).toBeDisabled();
    expect(screen.getByRole('button', { name: 'Previous' })).toBeDisabled();
  });
});

describe('going back', () => {
  it.each([
    { history: ['/?workspace=2', '/export-docs?workspace=1'], search: '?workspace=2', why: 'the entry behind it' },
    { history: ['/export-docs?workspace=1'], search: '?workspace=1', why: 'the workspace page, with nothing behind it' },
  ])('"Back" goes to $why', async ({ history, search }) => {
    renderAtRoute(<DocsGeneratorPage />, history);
    await userEvent.setup().click(screen.getByRole('button', { name: 'Back' }));
    expect(screen.getByTestId('path')).toHaveTextContent(/^\/$/);
    expect(screen.getByTestId('search')).toHaveTextContent(search);
  });

  it('"Back to Workspace" on the done screen steps back to the workspace page', async () => {
    vi.mocked(saveHtmlFile).mockResolvedValue({ status: 'saved', path: 'api-docs.html' });
    const user = await openPreview(['/?workspace=1', '/export-docs?workspace=1']);
    await user.click(screen.getByRole('button', { name: 'Generate Document' }));
    await user.click(await screen.findByRole('button', { name: 'Back to Workspace' }));
    expect(screen.getByTestId('path')).toHaveTextContent(/^\/$/);
    expect(screen.getByTestId('search')).toHaveTextContent('?workspace=1');
  });
});

describe('generating the document', () => {
  it.each<[string, () => Promise<SaveResult>, string | null, string]>([
    ['saved', () => Promise.resolve({ status: 'saved', path: 'api-docs.html' }), 'Document generated successfully!', 'Document Fully Generated'],
    ['cancelled', () => Promise.resolve({ status: 'cancelled' }), null, 'Preview & Export'],
    ['failed', () => Promise.reject(new Error('forbidden path: /etc/x.html')), 'Failed to export document', 'Preview & Export'],
    [
      'refused outside the home folder',
      () => Promise.reject(new FileNotSavedError('outside-writable-folders', '')),
      'The file was not saved: Vorq can save only inside your home folder. Choose a folder there, such as Downloads.',
      'Preview & Export',
    ],
  ])('when the save is %s', async (_name, outcome, toast, heading) => {
    vi.mocked(saveHtmlFile).mockImplementation(outcome);
    const user = await openPreview();
    await user.click(screen.getByRole('button', { name: 'Generate Document' }));
    expect(await screen.findByText(heading)).toBeInTheDocument();
    if (toast) expect(await screen.findByText(toast)).toBeInTheDocument();
    else expect(screen.queryByText(/Failed|successfully!/)).not.toBeInTheDocument();
    const [fileName, html] = vi.mocked(saveHtmlFile).mock.calls[0]!;
    expect(fileName).toBe('api-docs.html');
    expect(html).toContain('<title id="page-title">API API Explorer</title>');
  });

  it('starts over from the done screen with the settings kept', async () => {
    vi.mocked(saveHtmlFile).mockResolvedValue({ status: 'saved', path: 'api-docs.html' });
    const user = await openPreview();
    await user.click(screen.getByRole('button', { name: 'Previous' }));
    await user.clear(screen.getByLabelText('Hero Title'));
    await user.type(screen.getByLabelText('Hero Title'), 'Kept title');
    await user.click(screen.getByRole('button', { name: 'Next' }));
    await user.click(screen.getByRole('button', { name: 'Generate Document' }));
    expect(await screen.findByText('Downloaded as')).toBeInTheDocument();
    await user.click(screen.getByRole('button', { name: 'Export Another' }));
    expect(screen.getByRole('button', { name: 'Next' })).toBeDisabled();
    await user.click(screen.getByRole('button', { name: /API/ }));
    await user.click(screen.getByRole('button', { name: 'Next' }));
    expect(screen.getByLabelText('Hero Title')).toHaveValue('Kept title');
  });
});
