import { act, screen } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { describe, expect, it, vi } from 'vitest';
import { renderWithKit } from '../../kit/testing/renderWithKit';
import { EnvironmentManagerPanel, type EnvironmentManagerPanelProps } from './EnvironmentManagerPanel';
import { EnvironmentVariablesProvider, type EnvironmentVariableService } from './EnvironmentVariablesContext';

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
  const panel = (payload: string) => (
    <EnvironmentVariablesProvider environments={[]} projectId={2} service={service}>
      <EnvironmentManagerPanel {...props(payload)} />
    </EnvironmentVariablesProvider>
  );
  const view = renderWithKit(panel('[]'));
  return { serviceHolds: (payload: string) => view.rerender(panel(payload)) };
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
