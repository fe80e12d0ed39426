import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import type { ResponsesHostInput } from '../../../ui/shell/testHost/ResponsesHostPage';
import { hostilePreviewPage, type HostileReport } from '../fixtures/hostilePreview';
import { startTargetServer, type TargetServer } from '../fixtures/targetServer';
import { DesktopApp } from './harness';

/** Opens the test builds' response panel page. */
async function openResponsesPage(app: DesktopApp): Promise<void> {
  await app.execute(() => {
    history.pushState({}, '', '/test-responses');
    dispatchEvent(new PopStateEvent('popstate'));
  });
  await app.waitFor(() => window.vorqResponsesHost !== undefined);
}

describe('the response preview in the real window', () => {
  let target: TargetServer;
  let app: DesktopApp;

  beforeAll(async () => {
    target = await startTargetServer();
    app = await DesktopApp.launch();
  });
  afterAll(async () => {
    await app?.quit();
    await target?.close();
  });

  it('runs the answer\u2019s script without the bridge, and nothing it loads or sends reaches a server', async () => {
    await openResponsesPage(app);
    await app.execute(() => {
      window.addEventListener('message', (event) => {
        // The page's own code editor posts messages to its window too; the report comes from the frame.
        if (event.source === window) return;
        (window as unknown as { previewReport?: unknown }).previewReport = event.data;
      });
    });
    const body = hostilePreviewPage(target.base);
    const input: ResponsesHostInput = {
      entry: {
        response: { status: 200, statusText: 'OK', ok: true, timeMs: 5, sizeBytes: body.length, headers: {}, body, contentType: 'text/html' },
        errorMessage: null,
        failedRequest: null,
        cancelled: false,
      },
    };
    await app.execute((next: ResponsesHostInput) => window.vorqResponsesHost!.show(next), input);
    // The panel draws the answer on its next render, not within show().
    await app.waitFor(() => [...document.querySelectorAll('[role="tab"]')].some((element) => element.textContent === 'Preview'));
    await app.execute(() => {
      const tab = [...document.querySelectorAll<HTMLElement>('[role="tab"]')].find((element) => element.textContent === 'Preview');
      tab!.click();
    });

    await app.waitFor(() => (window as unknown as { previewReport?: unknown }).previewReport !== undefined);
    const report = await app.execute(() => (window as unknown as { previewReport: HostileReport }).previewReport);
    expect(report).toMatchObject({ ran: true, origin: 'null', storage: 'denied', parentWindow: 'denied', internals: 'nothing', inlineImage: 1 });
    expect(['nothing', 'denied']).toContain(report.cookie);
    // The desktop's message handler is visible to every frame, but refuses a caller without the page's token.
    expect(report.bridgeCall).toBe('refused');

    // The frame's last act was to navigate itself to the target; the app's page is still the one shown.
    expect(await app.execute(() => document.querySelector('iframe[title="Response Preview"]') !== null)).toBe(true);
    await fetch(`${target.base}/sentinel`);
    expect(target.seen).toEqual(['GET /sentinel']);
  });
});
