import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { startVorqService, type VorqService } from '../../vorq-service/server.mjs';
import { DesktopApp } from './harness';

// The test build's page talks to the stand-in service at its default
// loopback address, realtime endpoint included (plain WebSocket on loopback).
const SERVICE_PORT = 8787;

describe('realtime channel in the desktop window', () => {
  let service: VorqService;
  let app: DesktopApp;
  const authorisations: Record<string, unknown>[] = [];

  beforeAll(async () => {
    service = await startVorqService({ port: SERVICE_PORT, log: () => {} });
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
    const { token, member } = service.createSession('09125550001');
    const workspaceId = service.store.workspaceList(member.id).workspaces[0]!.id as number;
    service.store.createProject(workspaceId, { name: 'Seeded project' });

    await app.waitFor(() => location.pathname === '/login');
    await app.execute((stored: string) => localStorage.setItem('memberSession', stored), JSON.stringify({ member_token: token }));
    const origin = await app.execute(() => location.origin);
    await app.navigate(`${origin}/?workspace=${workspaceId}`);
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
