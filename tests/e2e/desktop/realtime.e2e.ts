import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import type { VorqService } from '../../vorq-service/server.mjs';
import { DesktopApp } from './harness';
import { memberWithWorkspace, startServiceForApp } from './service';

describe('realtime channel in the desktop window', () => {
  let service: VorqService;
  let app: DesktopApp;
  const authorisations: Record<string, unknown>[] = [];

  beforeAll(async () => {
    // The page reaches its realtime endpoint at the same loopback address, as a plain WebSocket.
    service = await startServiceForApp();
    service.events.on('request', (request: { path: string; headers: Record<string, unknown> }) => {
      if (request.path === '/broadcasting/auth') authorisations.push(request.headers);
    });
    app = await DesktopApp.launch();
  });
  afterAll(async () => {
    await app?.quit();
    await service?.close();
  });

  it('subscribes to the workspace channel through the back end and shows a change made elsewhere', async () => {
    const { token, workspaceId } = memberWithWorkspace(service, '09125550001');
    service.store.createProject(workspaceId, { name: 'Seeded project' });

    await app.openWorkspaceAs(token, workspaceId);
    await app.waitFor(() => document.body.innerText.includes('Seeded project'));

    const channel = `private-workspace.${workspaceId}`;
    await expect.poll(() => service.realtime.sockets().some((socket) => socket.channels.includes(channel)), { timeout: 60_000 }).toBe(true);
    // The channel authorisation went through the back end's HTTP client.
    expect(authorisations.at(-1)?.['vorq']).toBe('Desktop-Client');

    const response = await fetch(`${service.apiBaseUrl}/workspace/${workspaceId}/projects`, {
      method: 'POST',
      headers: { 'Content-Type': 'application/json', Authorization: `Bearer ${token}` },
      body: JSON.stringify({ name: 'Made elsewhere', color: '#3b82f6' }),
    });
    expect(response.status).toBe(200);
    await app.waitFor(() => document.body.innerText.includes('Made elsewhere'));
  });
});
