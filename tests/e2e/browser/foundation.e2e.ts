import { join } from 'node:path';
import { describe, expect, it } from 'vitest';
import { usePageFixture } from './pageFixture';

const fixture = usePageFixture({ root: join(import.meta.dirname, 'fixtures/foundation') });

async function openPage() {
  await fixture.session.page.goto(fixture.server.url);
  await fixture.session.page.getByRole('button', { name: /^Theme:/ }).waitFor();
  return fixture.session.page;
}

const rootIsDark = () => fixture.session.page.evaluate(() => document.documentElement.classList.contains('dark'));

describe('theme', () => {
  it('keeps the chosen theme across a reload and follows the desktop while "system"', async () => {
    await fixture.session.page.emulateMedia({ colorScheme: 'dark' });
    const page = await openPage();
    expect(await rootIsDark()).toBe(true);
    await expect.poll(() => page.evaluate(() => getComputedStyle(document.body).backgroundColor)).toBe('rgb(9, 9, 11)');

    await page.getByRole('button', { name: 'Theme: System (dark)' }).click();
    await page.getByRole('menuitemradio', { name: 'Light' }).click();
    expect(await rootIsDark()).toBe(false);
    expect(await page.evaluate(() => getComputedStyle(document.documentElement).getPropertyValue('--vq-bg-2').trim())).toBe('#fafafa');

    await page.reload();
    await page.getByRole('button', { name: 'Theme: Light (light)' }).waitFor();
    expect(await rootIsDark()).toBe(false);

    await page.getByRole('button', { name: 'Theme: Light (light)' }).click();
    await page.getByRole('menuitemradio', { name: 'System' }).click();
    expect(await rootIsDark()).toBe(true);
    await fixture.session.page.emulateMedia({ colorScheme: 'light' });
    await expect.poll(rootIsDark).toBe(false);
    await page.getByRole('button', { name: 'Theme: System (light)' }).waitFor();
    await fixture.session.page.emulateMedia({ colorScheme: 'dark' });
    await expect.poll(rootIsDark).toBe(true);
  });

  it('loads the interface font from the page itself', async () => {
    const page = await openPage();
    const loaded = await page.evaluate(async () => {
      const faces = await Promise.all(['400', '500', '600', '700'].map((weight) => document.fonts.load(`${weight} 16px PlusJakartaSans`)));
      return faces.map((list) => list.length);
    });
    expect(loaded).toEqual([1, 1, 1, 1]);
  });
});

describe('shared dialogs', () => {
  it('stays open with the typed name when the callback fails, and closes once it succeeds', async () => {
    const page = await openPage();
    await page.getByRole('button', { name: 'New folder' }).click();
    const field = page.getByRole('textbox', { name: 'Folder name' });
    await expect.poll(() => field.evaluate((element) => element === document.activeElement)).toBe(true);
    await field.fill('Taken');
    await field.press('Enter');
    await page.getByText('A folder with this name already exists').waitFor();
    expect(await page.getByRole('dialog').isVisible()).toBe(true);
    expect(await field.inputValue()).toBe('Taken');

    await field.fill('Invoices');
    await page.getByRole('button', { name: 'Create' }).click();
    await page.getByRole('dialog').waitFor({ state: 'detached' });
    expect(await page.getByTestId('last-action').textContent()).toBe('created Invoices');
  });
});

describe('context menu', () => {
  const menu = () => fixture.session.page.getByRole('menu', { name: 'Context menu' });

  it('closes on Escape, an outside click and scrolling', async () => {
    const page = await openPage();
    const tree = page.getByTestId('tree');

    await tree.click({ button: 'right', position: { x: 40, y: 40 } });
    await menu().waitFor();
    await page.keyboard.press('Escape');
    await menu().waitFor({ state: 'detached' });

    await tree.click({ button: 'right', position: { x: 40, y: 40 } });
    await menu().waitFor();
    await page.getByTestId('last-action').click();
    await menu().waitFor({ state: 'detached' });

    await tree.click({ button: 'right', position: { x: 40, y: 40 } });
    await menu().waitFor();
    await tree.hover({ position: { x: 40, y: 220 } });
    await page.mouse.wheel(0, 200);
    await menu().waitFor({ state: 'detached' });
    expect(await page.getByTestId('last-action').textContent()).toBe('none');
  });

  it('chooses an item by its shortcut and stays inside the window near its corner', async () => {
    const page = await openPage();
    await page.getByTestId('tree').click({ button: 'right', position: { x: 40, y: 40 } });
    await menu().waitFor();
    await page.keyboard.press('Control+Shift+P');
    await menu().waitFor({ state: 'detached' });
    expect(await page.getByTestId('last-action').textContent()).toBe('new-project');

    // Opened through the trigger as if right-clicked at the window's bottom-right corner.
    await page.getByTestId('tree').evaluate((tree) => {
      tree.dispatchEvent(new MouseEvent('contextmenu', { clientX: 1275, clientY: 795, bubbles: true, cancelable: true }));
    });
    const box = await page.locator('.vq-context-menu').boundingBox();
    expect(box).not.toBeNull();
    expect(Math.round(box!.x + box!.width)).toBe(1280 - 8);
    expect(Math.round(box!.y + box!.height)).toBe(800 - 8);
  });

  it('leaves a right-click in a text field to the browser', async () => {
    const page = await openPage();
    await page.getByRole('textbox', { name: 'Filter' }).click({ button: 'right' });
    expect(await menu().count()).toBe(0);
  });
});

describe('resizable panes', () => {
  it('clamps a dragged sidebar to its range and keeps its size after a reload', async () => {
    const page = await openPage();
    const sidebarWidth = () => page.getByTestId('sidebar').evaluate((element) => element.parentElement!.getBoundingClientRect().width);
    expect(await sidebarWidth()).toBe(300);

    const divider = page.getByRole('separator');
    const box = (await divider.boundingBox())!;
    const y = box.y + 200;
    await page.mouse.move(box.x, y);
    await page.mouse.down();
    await page.mouse.move(1100, y, { steps: 4 });
    expect(await sidebarWidth()).toBe(520);
    await page.mouse.move(20, y, { steps: 4 });
    expect(await sidebarWidth()).toBe(200);
    await page.mouse.move(box.x + 50, y, { steps: 2 });
    await page.mouse.up();
    expect(await sidebarWidth()).toBe(350);

    await page.reload();
    await page.getByTestId('sidebar').waitFor();
    expect(await sidebarWidth()).toBe(350);
    expect(await page.evaluate(() => localStorage.getItem('vorq-sidebar-width'))).toBe('350');
  });
});
