import { describe, expect, it } from 'vitest';
import { ApiError } from '../../workspaces';
import { HttpClientError } from '../../platform';
import { homeGateView, type ListState } from './homeGateState';

const loading: ListState = { data: undefined, error: null, isPending: true, isFetched: false, isError: false };
const loaded = (data: ListState['data']): ListState => ({ data, error: null, isPending: false, isFetched: true, isError: false });
const failed = (error: unknown): ListState => ({ data: undefined, error, isPending: false, isFetched: true, isError: true });
const one = [{ id: 1, name: 'Team' }];

describe('homeGateView', () => {
  it.each([
    ['signed out', false, false, loading, { isBootstrapping: false, showLoadError: false, refetchWhileEmpty: false }],
    ['signed in, list loading', true, false, loading, { isBootstrapping: true, showLoadError: false, refetchWhileEmpty: false }],
    ['own workspaces', true, false, loaded({ workspaces: one, invited_workspaces: [] }), { isBootstrapping: false, showLoadError: false, refetchWhileEmpty: false }],
    ['only invited workspaces', true, false, loaded({ invited_workspaces: one }), { isBootstrapping: false, showLoadError: false, refetchWhileEmpty: false }],
    ['an empty list', true, false, loaded({ workspaces: [], invited_workspaces: [] }), { isBootstrapping: false, showLoadError: false, refetchWhileEmpty: true }],
    ['a failed list', true, false, failed(new ApiError({ status: false, message: 'Server error' }, 500)), { isBootstrapping: false, showLoadError: true, refetchWhileEmpty: true }],
    ['a failed list under the expiry notice', true, true, failed(new Error('offline')), { isBootstrapping: false, showLoadError: false, refetchWhileEmpty: true }],
    ['a 401 from the service', true, false, failed(new ApiError({ status: false, message: 'Unauthenticated' }, 401)), { isBootstrapping: false, showLoadError: false, refetchWhileEmpty: true }],
    ['a 401 from the browser client', true, false, failed(new HttpClientError('401', { response: { status: 401, statusText: '', headers: {}, data: '' } })), {
      isBootstrapping: false, showLoadError: false, refetchWhileEmpty: true,
    }],
  ] as const)('%s', (_case, signedIn, expiredOpen, list, expected) => {
    expect(homeGateView(signedIn, expiredOpen, list)).toEqual(expected);
  });
});
