import { act, screen } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { beforeEach, describe, expect, it, vi } from 'vitest';
import { renderWithKit } from '../../kit/testing/renderWithKit';
import { EnvironmentManagerPanel, type EnvironmentManagerPanelProps } from './EnvironmentManagerPanel';
import { useEnvironmentDraftsStore } from './environmentDrafts';
import { EnvironmentVariablesProvider, type EnvironmentVariableService } from './EnvironmentVariablesContext';

beforeEach(() => useEnvironmentDraftsStore.setState({ drafts: {}, saving: {} }));

/** A service whose creates answer only when the test says so. */
function heldService() {
  const answers: Array<(id: number) => void> = [];
  const service: EnvironmentVariableService = {
    workspaceActive: true,
    createVariable: vi.fn(() => new Promise<number>((resolve) => answers.push(resolve))),
    updateVariable: vi.fn(async () => {}),
    deleteVariable: vi.fn(async () => {}),
    errorText: String,
  };
  return { service, answer: (id: number) => answers.shift()!(id) };
}

function renderPanel(service: EnvironmentVariableService) {
  let revision = 1;
  const props = (payload: string): EnvironmentManagerPanelProps => ({
    workspaceId: 1,
    projectId: 2,
    projectName: 'Shop',
    environmentsRevision: revision++,
    environmentsPayload: payload,
    isEnvironmentActive: () => true,
    onToggleEnvironmentActive: () => {},
  });
  const panel = (payload: string, shown = true) => (
    <EnvironmentVariablesProvider environments={[]} projectId={2} service={service}>
      {shown && <EnvironmentManagerPanel {...props(payload)} />}
    </EnvironmentVariablesProvider>
  );
  let payload = '[]';
  const view = renderWithKit(panel(payload));
  return {
    serviceHolds: (next: string) => {
      payload = next;
      view.rerender(panel(payload));
    },
    /** Another tab is shown in the panel's place, then the panel again. */
    hideAndShow: () => {
      view.rerender(panel(payload, false));
      expect(screen.queryByRole('region', { name: 'Environments' })).toBeNull();
      view.rerender(panel(payload));
    },
  };
}

const shownNames = () => screen.queryAllByLabelText('Variable name').map((input) => (input as HTMLInputElement).value);

describe('adding a variable while its realtime echo arrives first', () => {
  it('shows each new variable once', async () => {
    const { service, answer } = heldService();
    const { serviceHolds } = renderPanel(service);
    const user = userEvent.setup();

    await user.click(screen.getByRole('button', { name: 'Add variable' }));
    await user.type(screen.getByLabelText('New variable name'), 'user{Enter}');
    // The service tells the channel before it answers the create.
    act(() => serviceHolds('[{"id":5,"name":"user","value":""}]'));
    await act(async () => answer(5));
    expect(shownNames()).toEqual(['user']);
    expect(screen.getByText(/· 1 variable$/)).toBeInTheDocument();

    await user.click(screen.getByRole('button', { name: 'Add variable' }));
    await user.type(screen.getByLabelText('New variable name'), 'token{Enter}');
    act(() => serviceHolds('[{"id":5,"name":"user","value":""},{"id":6,"name":"token","value":""}]'));
    await act(async () => answer(6));
    expect(shownNames()).toEqual(['user', 'token']);
    expect(screen.getByText(/· 2 variables$/)).toBeInTheDocument();
  });
});

describe('edits while the tab is hidden', () => {
  it('keeps an unsaved new row and a renamed variable, and saves them afterwards', async () => {
    const { service, answer } = heldService();
    const { serviceHolds, hideAndShow } = renderPanel(service);
    act(() => serviceHolds('[{"id":5,"name":"host","value":"a.test"}]'));
    const user = userEvent.setup();
    await user.clear(screen.getByLabelText('Variable name'));
    await user.type(screen.getByLabelText('Variable name'), 'base');
    await user.click(screen.getByRole('button', { name: 'Add variable' }));
    await user.type(screen.getByLabelText('New variable name'), 'token');
    await user.type(screen.getByLabelText('New variable value'), 's3cret');

    hideAndShow();
    expect(shownNames()).toEqual(['base']);
    expect(screen.getByLabelText('New variable name')).toHaveValue('token');
    expect(screen.getByLabelText('New variable value')).toHaveValue('s3cret');

    await user.click(screen.getByRole('button', { name: 'Save' }));
    expect(service.updateVariable).toHaveBeenCalledWith(5, 'base', 'a.test');
    await act(async () => answer(6));
    expect(service.createVariable).toHaveBeenCalledWith('token', 's3cret');
    expect(shownNames()).toEqual(['base', 'token']);
  });
});

describe('Enter pressed again while a save runs', () => {
  it('creates the new variable once', async () => {
    const { service, answer } = heldService();
    renderPanel(service);
    const user = userEvent.setup();
    await user.click(screen.getByRole('button', { name: 'Add variable' }));
    await user.type(screen.getByLabelText('New variable name'), 'token');
    await user.type(screen.getByLabelText('New variable value'), 'x{Enter}');
    await user.keyboard('{Enter}');
    await user.keyboard('{Enter}');
    await act(async () => answer(7));
    expect(service.createVariable).toHaveBeenCalledTimes(1);
    expect(shownNames()).toEqual(['token']);
  });
});
