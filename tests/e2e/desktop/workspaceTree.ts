import type { DesktopApp } from './harness';

/** Clicks the workspace tree's rows of these names in turn, each once it is shown: folders open, a request opens its tab. */
export async function openTreeRows(app: DesktopApp, names: string[]): Promise<void> {
  for (const name of names) {
    await app.waitFor(new Function(`return [...document.querySelectorAll('.vq-tree-row .vq-tree-name')].some((el) => el.textContent === ${JSON.stringify(name)})`) as () => boolean);
    await app.execute((wanted: string) => {
      const names = [...document.querySelectorAll<HTMLElement>('.vq-tree-row .vq-tree-name')];
      names.find((el) => el.textContent === wanted)!.closest<HTMLElement>('.vq-tree-row')!.click();
    }, name);
  }
}
