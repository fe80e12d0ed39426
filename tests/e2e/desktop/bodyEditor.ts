/**
 * A request's JSON body editor in the real window, for the tests that type
 * into it: the window brought to an empty editor, and the editor's text.
 */
import type { VorqService } from '../../vorq-service/server.mjs';
import { DesktopApp } from './harness';
import { memberWithWorkspace, seedShopOrders } from './service';
import { openTreeRows } from './workspaceTree';

/**
 * Seeds, for a new member, "Shop / Orders / Place order": a POST to `url` with an empty JSON body.
 * Answers a fresh window signed in as that member and showing the request's body editor.
 */
export async function launchOnEmptyJsonBody(service: VorqService, mobile: string, url: string): Promise<DesktopApp> {
  const { token, workspaceId } = memberWithWorkspace(service, mobile);
  seedShopOrders(service, workspaceId, { name: 'Place order', method: 'POST', url, body_type: 'json', body: '' });
  const app = await DesktopApp.launch();
  try {
    await app.openWorkspaceAs(token, workspaceId);
    await openTreeRows(app, ['Shop', 'Orders', 'Place order']);
    // The sub-tab's label carries a count after its name.
    await app.waitFor(() => [...document.querySelectorAll('[role="tab"]')].some((tab) => tab.textContent?.startsWith('Body')));
    await app.execute(() => [...document.querySelectorAll<HTMLElement>('[role="tab"]')].find((tab) => tab.textContent?.startsWith('Body'))!.click());
    await app.waitFor(() => [...document.querySelectorAll<HTMLButtonElement>('.vq-body__type')].some((button) => !button.disabled && button.textContent?.trim() === 'JSON'));
    await app.execute(() => [...document.querySelectorAll<HTMLButtonElement>('.vq-body__type')].find((button) => !button.disabled && button.textContent?.trim() === 'JSON')!.click());
    await app.waitFor(() => !!document.querySelector('.vq-body__editor .monaco-editor .view-lines'));
  } catch (error) {
    await app.quit();
    throw error;
  }
  return app;
}

/** Runs in the page: the text of the body editor's model, as the editor holds it; null while there is none. */
export function bodyEditorText(): string | null {
  type Editor = { getValue(): string; getContainerDomNode(): Node };
  const editors = (window as unknown as { monaco?: { editor: { getEditors(): Editor[] } } }).monaco?.editor.getEditors() ?? [];
  const host = document.querySelector('.vq-body__editor');
  const editor = editors.find((candidate) => host?.contains(candidate.getContainerDomNode()));
  return editor ? editor.getValue() : null;
}
