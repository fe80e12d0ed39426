import { fireEvent, screen, waitFor } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { beforeEach, describe, expect, it, vi } from 'vitest';
import { renderAtRoute } from '../../kit/testing/renderAtRoute';
import { ApiError } from '../service/apiEnvelope';
import { ReferralPage } from './ReferralPage';

const fakes = vi.hoisted(() => ({ profile: undefined as { mobile?: string } | undefined, submit: vi.fn() }));
vi.mock('../service/queries', () => ({ useMemberInfo: () => ({ data: fakes.profile }) }));
vi.mock('../service/workspaceApi', () => ({ submitReferral: fakes.submit }));

beforeEach(() => {
  localStorage.clear();
  localStorage.setItem('vorq_pending_referral', '1');
  fakes.profile = { mobile: '09120000000' };
  fakes.submit.mockReset();
});

function flags() {
  return ['vorq_pending_referral', 'vorq_referral_skipped', 'vorq_pending_tour'].map((key) => localStorage.getItem(key));
}

async function apply(code: string) {
  fireEvent.change(screen.getByLabelText('Referral code'), { target: { value: code } });
  await userEvent.click(screen.getByRole('button', { name: 'Apply code' }));
}

describe('ReferralPage', () => {
  it('applies a trimmed code with the member mobile, then moves on to the tour', async () => {
    fakes.submit.mockResolvedValue({});
    renderAtRoute(<ReferralPage />, '/referral');
    expect(screen.getByText('09120000000')).toBeInTheDocument();
    await apply('  AB12CD34 ');
    await waitFor(() => expect(screen.getByTestId('path')).toHaveTextContent(/^\/$/));
    expect(fakes.submit).toHaveBeenCalledWith({ mobile: '09120000000', referral_code: 'AB12CD34' });
    expect(await screen.findByText('Referral code applied.')).toBeInTheDocument();
    expect(flags()).toEqual([null, null, '1']);
  });

  it.each([
    ['blank code', '   ', { mobile: '0912' }, 'Enter a referral code.'],
    ['no mobile in the profile', 'AB12', undefined, 'Could not read your mobile number. Try again from login.'],
  ])('%s: calls nothing and says so', async (_case, code, profile, message) => {
    fakes.profile = profile;
    renderAtRoute(<ReferralPage />, '/referral');
    await apply(code);
    expect(await screen.findByText(message)).toBeInTheDocument();
    expect(fakes.submit).not.toHaveBeenCalled();
    expect(screen.getByTestId('path')).toHaveTextContent('/referral');
  });

  it('keeps the member on the page when the service refuses the code', async () => {
    fakes.submit.mockRejectedValue(new ApiError({ status: false, message: 'Invalid referral code' }, 422));
    renderAtRoute(<ReferralPage />, '/referral');
    await apply('NOPE');
    expect(await screen.findByText('Invalid referral code')).toBeInTheDocument();
    expect(screen.getByTestId('path')).toHaveTextContent('/referral');
    expect(flags()).toEqual(['1', null, null]);
  });

  it('skipping works without a profile and records the skip', async () => {
    fakes.profile = undefined;
    renderAtRoute(<ReferralPage />, '/referral');
    await userEvent.click(screen.getByRole('button', { name: 'Skip for now' }));
    expect(screen.getByTestId('path')).toHaveTextContent(/^\/$/);
    expect(flags()).toEqual([null, '1', '1']);
  });
});
