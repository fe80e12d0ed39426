import { QueryClient, QueryClientProvider } from '@tanstack/react-query';
import { act, fireEvent, screen, waitFor, within } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { MemoryRouter, Route, Routes } from 'react-router';
import { afterAll, afterEach, beforeAll, beforeEach, describe, expect, it, vi } from 'vitest';
import { startVorqService, type VorqService } from '../../../../tests/vorq-service/server.mjs';
import { renderWithKit } from '../../../kit/testing/renderWithKit';
import { ThemeProvider } from '../../../kit/theme/ThemeProvider';
import { formatCountdown } from '../CodeStep';
import * as session from '../../service/memberSession';
import { createServiceClient, setServiceClient } from '../../service/serviceClient';
import { SessionExpiredModal } from '../SessionExpiredModal';
import { SignInPage } from '../SignInPage';

let service: VorqService;

beforeAll(async () => {
  service = await startVorqService({ log: () => {}, signInCode: '135790' });
  setServiceClient(createServiceClient(service.apiBaseUrl));
});
afterAll(async () => {
  setServiceClient(null);
  await service.close();
});
beforeEach(() => {
  localStorage.clear();
  service.clearRules();
});
afterEach(() => {
  vi.useRealTimers();
});

function renderApp(path = '/login') {
  const cache = new QueryClient({ defaultOptions: { queries: { retry: false } } });
  return renderWithKit(
    <QueryClientProvider client={cache}>
      <ThemeProvider>
        <MemoryRouter initialEntries={[path]}>
          <Routes>
            <Route path="/login" element={<SignInPage />} />
            <Route path="/" element={<div>Home page</div>} />
            <Route path="/referral" element={<div>Referral page</div>} />
          </Routes>
          <SessionExpiredModal />
        </MemoryRouter>
      </ThemeProvider>
    </QueryClientProvider>,
  );
}

const phoneInput = () => screen.getByPlaceholderText('Phone number');
const sendButton = () => screen.getByRole('button', { name: 'Send verification code' });

describe('SignInPage', () => {
  it('signs a new member in with the code and goes to the referral step', async () => {
    // The countdown ticks only when told, however long the steps take.
    vi.useFakeTimers({ toFake: ['setInterval', 'clearInterval'] });
    const user = userEvent.setup({ delay: null });
    renderApp();
    await user.type(phoneInput(), '09120000040');
    await user.click(sendButton());
    expect(await screen.findByText(/Enter the 6-digit code sent to/)).toHaveTextContent('09120000040');
    expect(screen.getByText('2:00')).toBeInTheDocument();
    act(() => vi.advanceTimersByTime(1000));
    expect(screen.getByText('1:59')).toBeInTheDocument();
    expect(screen.getByRole('button', { name: 'Edit number' })).toBeDisabled();
    const verify = screen.getByRole('button', { name: 'Verify & continue' });
    expect(verify).toBeDisabled();

    await user.keyboard('135790');
    await waitFor(() => expect(verify).toBeEnabled());
    await user.click(verify);
    expect(await screen.findByText('Referral page')).toBeInTheDocument();
    expect(session.readMemberToken()).not.toBeNull();
    expect(localStorage.getItem('vorq_pending_referral')).toBe('1');
  });

  it('takes every digit typed the moment the code step shows, before the next frame', async () => {
    // A busy machine draws its next frame late; typing does not wait for it.
    vi.useFakeTimers({ toFake: ['requestAnimationFrame', 'cancelAnimationFrame'] });
    const user = userEvent.setup({ delay: null });
    renderApp();
    await user.type(phoneInput(), '09120000043');
    await user.click(sendButton());
    const step = await screen.findByRole('group', { name: 'Verification code' });
    expect(document.activeElement).toBe(within(step).getAllByRole('textbox')[0]);
    await user.keyboard('135790');
    expect(within(step).getAllByRole('textbox').map((box) => (box as HTMLInputElement).value).join('')).toBe('135790');
    expect(screen.getByRole('button', { name: 'Verify & continue' })).toBeEnabled();
  });

  it('shows a wrong code under the input and keeps the member signed out', async () => {
    const user = userEvent.setup({ delay: null });
    renderApp();
    await user.type(phoneInput(), '09120000041');
    await user.click(sendButton());
    await screen.findByText(/Enter the 6-digit code/);
    await user.keyboard('111111');
    const verify = screen.getByRole('button', { name: 'Verify & continue' });
    await waitFor(() => expect(verify).toBeEnabled());
    await user.click(verify);
    const shown = await screen.findAllByText('The code is invalid or has expired.');
    expect(shown.some((element) => element.classList.contains('vq-signin-error'))).toBe(true);
    expect(session.hasMemberSession()).toBe(false);
  });

  // The wrong code differs from the right one in its first digit only: a box
  // that keeps its old digit shows at once.
  it.each([
    ['typed at once into the first box, which has the focus back', false],
    ['typed after a click that leaves the caret before the first digit', true],
  ])('after a wrong code, the right code %s replaces it digit by digit and signs in', async (_, clickFirst) => {
    const user = userEvent.setup({ delay: null });
    renderApp();
    await user.type(phoneInput(), clickFirst ? '09120000045' : '09120000044');
    await user.click(sendButton());
    const step = await screen.findByRole('group', { name: 'Verification code' });
    const boxes = () => within(step).getAllByRole('textbox') as HTMLInputElement[];
    await user.keyboard('035790');
    const verify = screen.getByRole('button', { name: 'Verify & continue' });
    await waitFor(() => expect(verify).toBeEnabled());
    await user.click(verify);
    expect(await screen.findAllByText('The code is invalid or has expired.')).not.toHaveLength(0);
    await waitFor(() => expect(document.activeElement).toBe(boxes()[0]));

    if (clickFirst) await user.pointer({ keys: '[MouseLeft]', target: boxes()[0]!, offset: 0 });
    await user.keyboard('135790');
    expect(boxes().map((box) => box.value).join('')).toBe('135790');
    await user.click(verify);
    expect(await screen.findByText(/^(Home|Referral) page$/)).toBeInTheDocument();
    expect(session.hasMemberSession()).toBe(true);
  });

  it('enables the button at ten characters but sends nothing for nine and a blank', async () => {
    const user = userEvent.setup({ delay: null });
    // Armed for one call: had the short number been sent, it would be spent.
    service.addRule({ path: '^/login$', status: 500, times: 1 });
    renderApp();
    await user.type(phoneInput(), '091200000 ');
    expect(sendButton()).toBeEnabled();
    fireEvent.submit(sendButton().closest('form')!);
    await user.clear(phoneInput());
    await user.type(phoneInput(), '09120000042');
    await user.click(sendButton());
    expect(await screen.findAllByText('Simulated failure.')).not.toHaveLength(0);
    expect(screen.queryByText(/Enter the 6-digit code/)).not.toBeInTheDocument();
  });

  it('shows the field error of a refused number under the input', async () => {
    const user = userEvent.setup({ delay: null });
    service.addRule({
      path: '^/login$',
      status: 422,
      body: { status: false, message: 'Invalid', errors: { phone: ['Unknown operator'] } },
      times: 1,
    });
    renderApp();
    await user.type(phoneInput(), '09990000000');
    await user.click(sendButton());
    expect(await screen.findAllByText('Unknown operator')).not.toHaveLength(0);
    await user.type(phoneInput(), '1');
    await waitFor(() => expect(phoneInput()).not.toHaveAttribute('aria-invalid', 'true'));
  });

  it('goes home at once when a session is already stored', async () => {
    localStorage.setItem('memberSession', JSON.stringify({ member_token: 'x' }));
    renderApp();
    expect(await screen.findByText('Home page')).toBeInTheDocument();
  });
});

describe('SessionExpiredModal', () => {
  it('opens on an expired session, cannot be dismissed and leads to the sign-in page', async () => {
    const user = userEvent.setup({ delay: null });
    localStorage.setItem('memberSession', JSON.stringify({ member_token: 'x' }));
    renderApp('/');
    act(() => session.expireSession());
    expect(await screen.findByText('Your session has ended')).toBeInTheDocument();
    await user.keyboard('{Escape}');
    expect(screen.getByText('Your session has ended')).toBeInTheDocument();
    await user.click(screen.getByRole('button', { name: 'Sign in again' }));
    expect(await screen.findByRole('button', { name: 'Send verification code' })).toBeInTheDocument();
    await waitFor(() => expect(screen.queryByText('Your session has ended')).not.toBeInTheDocument());
  });
});

it.each([
  [120, '2:00'],
  [59, '0:59'],
  [0, '0:00'],
])('shows %i seconds as %s', (seconds, text) => {
  expect(formatCountdown(seconds)).toBe(text);
});
