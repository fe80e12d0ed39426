/**
 * The stand-in service as the desktop tests use it: started where the test
 * build's page looks for it, and seeded with members and their records.
 */
import { startVorqService, type ServiceOptions, type VorqService } from '../../vorq-service/server.mjs';

// The test build's page talks to the stand-in service at its default loopback address.
const SERVICE_PORT = 8787;

/** Starts the stand-in service, quietly, at the address the test build's page calls. */
export function startServiceForApp(options: Omit<ServiceOptions, 'port' | 'log'> = {}): Promise<VorqService> {
  return startVorqService({ port: SERVICE_PORT, log: () => {}, ...options });
}

/** Signs a member in at the service: the session's token, the member and the id of the workspace the member owns. */
export function memberWithWorkspace(service: VorqService, mobile: string) {
  const { token, member } = service.createSession(mobile);
  const workspaceId = service.store.workspaceList(member.id).workspaces[0]!.id as number;
  return { token, member, workspaceId };
}

/** Project "Shop" in the workspace, with folder "Orders" holding one request of these fields. */
export function seedShopOrders(service: VorqService, workspaceId: number, request: Record<string, unknown>): { projectId: number } {
  const project = service.store.createProject(workspaceId, { name: 'Shop' });
  const folder = service.store.createFolder(project.id, null, 'Orders');
  service.store.createRequest(folder.id, request);
  return { projectId: project.id as number };
}
