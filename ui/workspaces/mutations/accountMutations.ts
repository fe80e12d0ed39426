/** Mutations of project variables, invitations and referrals. */
import { useMutation, useQueryClient } from '@tanstack/react-query';
import { requireProject, requireWorkspace } from './mutationSupport';
import { serviceQueries, invalidateTree } from '../service/queries';
import type { EntityId } from '../service/records';
import * as api from '../service/workspaceApi';

type OptionalId = EntityId | null | undefined;

export function useCreateEnvironmentVariable(wsId: OptionalId, projectId: OptionalId) {
  const cache = useQueryClient();
  return useMutation({
    mutationFn: async ({ name, value }: { name: string; value: string }) =>
      api.createEnvironmentVariable(requireProject(projectId), { name, value }),
    onSuccess: () => invalidateTree(cache, wsId),
  });
}

export function useUpdateEnvironmentVariable(wsId: OptionalId, projectId: OptionalId) {
  const cache = useQueryClient();
  return useMutation({
    mutationFn: async ({ envId, fields }: { envId: EntityId; fields: { name?: string; value?: string } }) =>
      api.updateEnvironmentVariable(requireProject(projectId), envId, fields),
    onSuccess: () => invalidateTree(cache, wsId),
  });
}

export function useDeleteEnvironmentVariable(wsId: OptionalId, projectId: OptionalId) {
  const cache = useQueryClient();
  return useMutation({
    mutationFn: async (envId: EntityId) => api.deleteEnvironmentVariable(requireProject(projectId), envId),
    onSuccess: () => invalidateTree(cache, wsId),
  });
}

export function useInviteMember(wsId: OptionalId) {
  const cache = useQueryClient();
  return useMutation({
    mutationFn: async ({ mobile }: { mobile: string }) => api.inviteMember(requireWorkspace(wsId), { mobile }),
    onSuccess: () => cache.invalidateQueries({ queryKey: serviceQueries.workspaceInvitations(wsId).queryKey }),
  });
}

export function useDeleteInvitation(wsId: OptionalId) {
  const cache = useQueryClient();
  return useMutation({
    mutationFn: async (invitationId: EntityId) => api.deleteInvitation(requireWorkspace(wsId), invitationId),
    onSuccess: () => cache.invalidateQueries({ queryKey: serviceQueries.workspaceInvitations(wsId).queryKey }),
  });
}

export function useAnswerInvitation() {
  const cache = useQueryClient();
  return useMutation({
    mutationFn: ({ invitationId, status }: { invitationId: EntityId; status: 'accepted' | 'rejected' }) =>
      api.answerInvitation(invitationId, status),
    onSuccess: () =>
      Promise.all([
        cache.invalidateQueries({ queryKey: serviceQueries.myInvitations().queryKey }),
        cache.invalidateQueries({ queryKey: serviceQueries.workspaces().queryKey }),
      ]),
  });
}

export function useSubmitReferral() {
  return useMutation({ mutationFn: (submission: api.ReferralSubmission) => api.submitReferral(submission) });
}
