import type { Page } from 'playwright-core';
import { describe, expect, it } from 'vitest';
import { useWorkspacePageFixture } from './workspacePageFixture';

const fixture = useWorkspacePageFixture({ testPages: true });

interface Seeded {
  workspaceId: number;
  projectId: number;
  hostId: number;
}

/** Signs a fresh member in, gives their workspace a project with two variables and opens the editors page. */
async function openEditors(query = ''): Promise<Seeded> {
  const { token, workspaceId } = fixture.newMember();
  const project = fixture.service.store.createProject(workspaceId, { name: 'API' });
  const host = fixture.service.store.createEnvironment(project.id, { name: 'host', value: 'example.test' });
  fixture.service.store.createEnvironment(project.id, { name: 'token', value: '' });
  await fixture.signIn(token);
  await fixture.session.page.goto(`${fixture.server.url}test-editors?workspace=${workspaceId}${query}`);
  await fixture.session.page.getByRole('textbox', { name: 'Value of host' }).waitFor();
  seededProject = project.id as number;
  return { workspaceId, projectId: project.id as number, hostId: host.id as number };
}

const requestJson = async (page: Page) => JSON.parse((await page.getByTestId('request-json').textContent()) ?? '{}');
let seededProject = 0;
const storedValue = (name: string) =>
  [...fixture.service.store.environments.values()].find((variable) => variable.project_id === seededProject && variable.name === name)?.value;
const urlInput = (page: Page) => page.getByRole('textbox', { name: 'URL', exact: true });

describe('variable-aware input', () => {
  it('completes braces, suggests variables and inserts the chosen one in the URL and a table field', async () => {
    const page = fixture.session.page;
    await openEditors();
    await urlInput(page).click();
    await page.keyboard.type('https://{{');
    await expect.poll(async () => (await requestJson(page)).url).toBe('https://{{}}');
    const list = page.getByRole('listbox', { name: 'Variables' });
    await list.waitFor();
    await page.keyboard.type('ho');
    await expect.poll(() => list.getByRole('option').allTextContents()).toEqual(['hostexample.test']);
    await page.keyboard.press('Enter');
    await expect.poll(async () => (await requestJson(page)).url).toBe('https://{{host}}');
    await page.keyboard.type('/x');
    await expect.poll(async () => (await requestJson(page)).url).toBe('https://{{host}}/x');
    expect(await page.locator('[data-env-name="host"]').first().getAttribute('class')).toBe('vq-env-ref-ok');

    // The same in a parameter value; a missing name is offered as a new variable.
    await page.getByRole('region', { name: 'Params' }).getByRole('button', { name: 'Add Row' }).click();
    await page.getByRole('region', { name: 'Params' }).getByRole('textbox', { name: 'value' }).click();
    await page.keyboard.type('{{fresh');
    await page.getByText('Add new variable').waitFor();
    await page.getByRole('textbox', { name: 'New variable value' }).fill('42');
    await page.locator('.vq-env-new').getByRole('button', { name: 'Save' }).click();
    await expect.poll(() => storedValue('fresh')).toBe('42');
    await expect.poll(async () => (await requestJson(page)).params[0].value).toBe('{{fresh}}');
  });

  it('opens the hover popover without taking the focus, and saves a variable from it', async () => {
    const page = fixture.session.page;
    await openEditors();
    const url = urlInput(page);
    await url.click();
    await page.keyboard.type('x {{host}} y');
    await page.keyboard.press('Escape');
    const reference = page.locator('[data-env-name="host"]').first();
    const box = (await reference.boundingBox())!;
    await page.mouse.move(box.x + box.width / 2, box.y + box.height / 2);
    const popoverValue = page.getByRole('textbox', { name: 'Value of host' }).last();
    await page.getByText('Environment', { exact: true }).waitFor();
    // Typing goes on into the URL, never into the shared variable.
    await page.keyboard.type('z');
    await expect.poll(async () => (await requestJson(page)).url).toBe('x {{host}} yz');
    expect(storedValue('host')).toBe('example.test');

    // Off the reference and back: the popover opens again, and entering it gives it the focus.
    const urlBox = (await url.boundingBox())!;
    await page.mouse.move(urlBox.x + urlBox.width - 20, box.y + box.height / 2);
    await page.mouse.move(box.x + box.width / 2, box.y + box.height / 2);
    await page.locator('.vq-env-popover').waitFor();
    expect(await popoverValue.inputValue()).toBe('example.test');
    expect(await url.evaluate((element) => element === document.activeElement)).toBe(true);

    const popoverBox = (await page.locator('.vq-env-popover').boundingBox())!;
    await page.mouse.move(popoverBox.x + 20, popoverBox.y + 10);
    await expect.poll(() => popoverValue.evaluate((element) => element === document.activeElement)).toBe(true);
    await popoverValue.fill('api.test');
    await page.keyboard.press('Enter');
    await page.getByText('Variable saved').waitFor();
    expect(storedValue('host')).toBe('api.test');
    await expect.poll(() => page.getByRole('textbox', { name: 'Value of host' }).first().inputValue()).toBe('api.test');
  });

  it('keeps the coloured copy under the text while a long value scrolls', async () => {
    const page = fixture.session.page;
    await openEditors();
    const url = urlInput(page);
    await url.click();
    await page.keyboard.type(`https://example.test/${'segment/'.repeat(40)}`);
    const shift = () =>
      url.evaluate((input: HTMLInputElement) => ({
        scrollLeft: input.scrollLeft,
        transform: (input.parentElement!.querySelector('.vq-env-highlight-text') as HTMLElement).style.transform,
      }));
    await expect.poll(async () => (await shift()).scrollLeft).toBeGreaterThan(0);
    const scrolled = await shift();
    expect(scrolled.transform).toBe(`translateX(${-scrolled.scrollLeft}px)`);
    await page.keyboard.press('Home');
    await expect.poll(shift).toEqual({ scrollLeft: 0, transform: '' });
    // Scrolled away again, then left: the copy follows wherever the input comes to rest.
    await page.keyboard.press('End');
    await expect.poll(async () => (await shift()).scrollLeft).toBeGreaterThan(0);
    await page.getByRole('region', { name: 'Params' }).click({ position: { x: 5, y: 5 } });
    await expect.poll(async () => url.evaluate((input) => input === document.activeElement)).toBe(false);
    await expect.poll(async () => {
      const rest = await shift();
      return rest.transform === (rest.scrollLeft === 0 ? '' : `translateX(${-rest.scrollLeft}px)`);
    }).toBe(true);
  });
});

describe('environment manager', () => {
  it('shows the enabled state of the hovered variable in one shared tooltip', async () => {
    const page = fixture.session.page;
    await openEditors();
    const panel = page.getByRole('region', { name: 'Environment manager' });
    const dots = panel.locator('.vq-envs__dot');
    await dots.first().hover();
    await page.getByRole('tooltip', { name: 'Active — click to disable' }).waitFor();
    await dots.first().click();
    await page.getByRole('tooltip', { name: 'Disabled — click to enable' }).waitFor();
    // The next row's dot moves the tooltip and gives its own state.
    await dots.nth(1).hover();
    await page.getByRole('tooltip', { name: 'Active — click to disable' }).waitFor();
    await panel.getByText('Variable', { exact: true }).hover();
    await expect.poll(() => page.getByRole('tooltip').count()).toBe(0);
  });

  it('keeps a disabled variable disabled across a reload and leaves it out of suggestions', async () => {
    const page = fixture.session.page;
    await openEditors();
    await page.getByRole('region', { name: 'Environment manager' }).getByRole('button', { name: 'Disable variable' }).first().click();
    await page.getByRole('button', { name: 'Enable variable' }).first().waitFor();
    await page.reload();
    await page.getByRole('button', { name: 'Enable variable' }).first().waitFor();
    await urlInput(page).click();
    await page.keyboard.type('{{');
    await expect.poll(() => page.getByRole('listbox', { name: 'Variables' }).getByRole('option').allTextContents()).toEqual(['token']);
    // Still coloured as defined.
    await page.keyboard.type('host');
    await page.keyboard.press('Escape');
    expect(await page.locator('[data-env-name="host"]').first().getAttribute('class')).toBe('vq-env-ref-ok');
  });

  it('colours a reference by the unsaved edits of the variable it names, and its popover shows the edited value', async () => {
    const page = fixture.session.page;
    await openEditors();
    const panel = page.getByRole('region', { name: 'Environment manager' });
    await panel.getByRole('textbox', { name: 'Value of host' }).fill('https://{{token}}/x');
    const reference = panel.locator('[data-env-name="token"]');
    await expect.poll(() => reference.getAttribute('class')).toBe('vq-env-ref-empty');

    const tokenValue = panel.getByRole('textbox', { name: 'Value of token' });
    for (const [value, status] of [
      ['abc', 'vq-env-ref-ok'],
      ['', 'vq-env-ref-empty'],
      ['abcd', 'vq-env-ref-ok'],
    ] as const) {
      await tokenValue.fill(value);
      await expect.poll(() => reference.getAttribute('class')).toBe(status);
    }
    const box = (await reference.boundingBox())!;
    await page.mouse.move(box.x + box.width / 2, box.y + box.height / 2);
    await page.locator('.vq-env-popover').waitFor();
    expect(await page.locator('.vq-env-popover').getByRole('textbox').inputValue()).toBe('abcd');

    // Renaming the variable leaves the reference without one.
    await page.mouse.move(0, 0);
    await panel.getByRole('textbox', { name: 'Variable name' }).nth(1).fill('token2');
    await expect.poll(() => reference.getAttribute('class')).toBe('vq-env-ref-missing');
    expect(storedValue('token')).toBe('');
  });

  it('saves edits in one batch, discards, and reports a refused second save without losing the row', async () => {
    const page = fixture.session.page;
    const { hostId } = await openEditors();
    const panel = page.getByRole('region', { name: 'Environment manager' });
    const hostValue = panel.getByRole('textbox', { name: 'Value of host' });
    await hostValue.fill('first.test');
    await panel.getByRole('button', { name: 'Add variable' }).click();
    await panel.getByRole('textbox', { name: 'New variable name' }).fill('region');
    await panel.getByRole('textbox', { name: 'New variable value' }).fill('eu');
    await panel.getByRole('button', { name: 'Save', exact: true }).click();
    await page.getByText('Variables saved').waitFor();
    expect(fixture.service.store.environments.get(hostId)?.value).toBe('first.test');
    expect(storedValue('region')).toBe('eu');
    await expect.poll(() => panel.getByText('API · 3 variables').count()).toBe(1);

    await hostValue.fill('discarded.test');
    await page.getByRole('button', { name: 'Discard environments' }).click();
    await expect.poll(() => hostValue.inputValue()).toBe('first.test');

    fixture.service.addRule({ method: 'PATCH', path: '/environments/', status: 422, body: { status: false, message: 'The value is not allowed.' }, times: 1 });
    await hostValue.fill('second.test');
    await panel.getByRole('button', { name: 'Save', exact: true }).click();
    await page.getByText('The value is not allowed.').waitFor();
    expect(fixture.service.store.environments.get(hostId)?.value).toBe('first.test');
    expect(await hostValue.inputValue()).toBe('second.test');
    await panel.getByRole('button', { name: 'Save', exact: true }).click();
    await expect.poll(() => fixture.service.store.environments.get(hostId)?.value).toBe('second.test');
  });
});

describe('environment manager over a long list', () => {
  it('walks the names past the view with the arrow keys, keeps the focused row while scrolled away, and saves its edit', async () => {
    const page = fixture.session.page;
    const { projectId } = await openEditors();
    for (let i = 0; i < 300; i++) fixture.service.store.createEnvironment(projectId, { name: `var_${String(i).padStart(3, '0')}`, value: `value ${i}` });
    await page.reload();
    const panel = page.getByRole('region', { name: 'Environment manager' });
    await panel.getByText('API · 302 variables').waitFor();
    // Only the rows around the view are drawn.
    expect(await panel.locator('.env-var-row').count()).toBeLessThan(100);

    const focused = () => page.evaluate(() => [document.activeElement?.getAttribute('aria-label'), (document.activeElement as HTMLInputElement | null)?.value]);
    await panel.getByRole('textbox', { name: 'Variable name' }).first().click();
    for (let i = 0; i < 80; i++) await page.keyboard.press('ArrowDown');
    await expect.poll(focused).toEqual(['Variable name', 'var_078']);
    for (let i = 0; i < 3; i++) await page.keyboard.press('ArrowUp');
    await expect.poll(focused).toEqual(['Variable name', 'var_075']);

    await page.keyboard.press('Tab');
    await page.keyboard.press('End');
    await page.keyboard.type('X');
    await panel.locator('.vq-envs__list').evaluate((list: HTMLElement) => {
      let scroller = list.parentElement;
      while (scroller && !/auto|scroll/.test(getComputedStyle(scroller).overflowY)) scroller = scroller.parentElement;
      scroller!.scrollTop = 0;
    });
    await panel.getByRole('textbox', { name: 'Value of host' }).waitFor();
    await page.keyboard.type('Y');
    await expect.poll(focused).toEqual(['Value of var_075', 'value 75XY']);
    await panel.getByRole('button', { name: 'Save', exact: true }).click();
    await page.getByText('Variables saved').waitFor();
    expect(storedValue('var_075')).toBe('value 75XY');
    expect(storedValue('var_074')).toBe('value 74');
  });
});

describe('authorisation and body editors', () => {
  it('switches the auth type in one patch and the body between JSON and multipart without losing the text', async () => {
    const page = fixture.session.page;
    await openEditors();
    await page.locator('.vq-auth input').first().click();
    await page.getByRole('option', { name: 'API Key' }).click();
    await page.getByRole('textbox', { name: 'Key', exact: true }).fill('X-Custom');
    await expect.poll(async () => (await requestJson(page)).authApiKeyName).toBe('X-Custom');
    expect(await page.locator('.vq-auth [data-env-name]').count()).toBe(0);

    const body = page.getByRole('region', { name: 'Body' });
    await body.locator('.monaco-editor .view-lines').waitFor();
    await body.getByRole('button', { name: 'multipart/form-data' }).click();
    await expect.poll(async () => (await requestJson(page)).bodyFields.map((field: { key: string }) => field.key)).toEqual(['a']);
    await body.getByRole('button', { name: 'JSON' }).click();
    await expect.poll(async () => (await requestJson(page)).body).toBe('{\n  "a": 1\n}');
  });
});

describe('code editor', () => {
  it('loads from the app assets with lenient JSON checking and its key layer', async () => {
    const page = fixture.session.page;
    const requested: string[] = [];
    page.on('request', (request) => requested.push(request.url()));
    await openEditors();
    const body = page.getByRole('region', { name: 'Body' });
    await body.locator('.monaco-editor .view-lines').waitFor();
    expect(requested.some((url) => url.includes('/monaco/vs/editor/editor.main.js'))).toBe(true);
    // The files asked for ahead of the loader are the ones it then uses: none is fetched twice.
    const editorFiles = requested.filter((url) => url.includes('/monaco/vs/'));
    expect(editorFiles.filter((url, index) => editorFiles.indexOf(url) !== index)).toEqual([]);

    // Comments and trailing commas are fine; a real syntax error gets a marker.
    await page.evaluate(() => {
      const editors = (window as unknown as { monaco: { editor: { getEditors(): Array<{ getContainerDomNode(): HTMLElement; setValue(text: string): void }> } } }).monaco.editor.getEditors();
      editors.find((editor) => editor.getContainerDomNode().closest('[aria-label="Body"]'))!.setValue('{\n  // note\n  "a": 1,\n}');
    });
    await expect.poll(async () => (await requestJson(page)).body).toBe('{\n  // note\n  "a": 1,\n}');
    await body.locator('.view-lines').click();
    await page.keyboard.press('Control+End');
    await page.keyboard.insertText(' oops');
    await body.locator('.squiggly-error').first().waitFor();
    await expect.poll(async () => (await requestJson(page)).body).toContain('oops');
    expect(await body.locator('.squiggly-error').count()).toBe(1);

    // Mod+Enter sends; Mod+F twice leaves one find field focused with its text selected.
    await page.keyboard.press('Control+Enter');
    await expect.poll(() => page.getByTestId('sent-count').textContent()).toBe('1');
    await page.keyboard.press('Control+f');
    await body.locator('.find-widget.visible').waitFor();
    await page.keyboard.type('a');
    await page.keyboard.press('Control+f');
    await expect.poll(() => page.evaluate(() => document.activeElement?.closest('.find-widget') !== null)).toBe(true);
    await expect.poll(() => page.evaluate(() => (document.activeElement as HTMLTextAreaElement | null)?.selectionEnd)).toBe(1);

    // A second editor keeps its own find widget.
    const second = page.getByTestId('code-editor-b');
    await second.locator('.view-lines').click();
    await page.keyboard.press('Control+f');
    await second.locator('.find-widget.visible').waitFor();
    expect(await body.locator('.find-widget.visible').count()).toBe(1);
  });

  it('recolours every open editor when the theme changes, and back', async () => {
    const page = fixture.session.page;
    await page.emulateMedia({ colorScheme: 'light' });
    try {
      await openEditors();
      const editors = [page.getByRole('region', { name: 'Body' }), page.getByTestId('code-editor-b')];
      for (const editor of editors) await editor.locator('.monaco-editor .view-lines').waitFor();
      const backgrounds = () => Promise.all(editors.map((editor) => editor.locator('.monaco-editor-background').evaluate((node) => getComputedStyle(node).backgroundColor)));
      const tokenColour = () => page.evaluate(() => getComputedStyle(document.documentElement).getPropertyValue('--vq-code-bg').trim());
      // The editor paints the design token's colour, as rgb().
      const asRgb = (hex: string) => `rgb(${[1, 3, 5].map((at) => parseInt(hex.slice(at, at + 2), 16)).join(', ')})`;

      const light = asRgb(await tokenColour());
      expect(await backgrounds()).toEqual([light, light]);
      await page.emulateMedia({ colorScheme: 'dark' });
      await expect.poll(() => page.evaluate(() => document.documentElement.classList.contains('dark'))).toBe(true);
      const dark = asRgb(await tokenColour());
      expect(dark).not.toBe(light);
      await expect.poll(backgrounds).toEqual([dark, dark]);
      await page.emulateMedia({ colorScheme: 'light' });
      await expect.poll(backgrounds).toEqual([light, light]);
    } finally {
      await page.emulateMedia({ colorScheme: null });
    }
  });

  it('marks a character that passes for another, and leaves the ones of the system language alone', async () => {
    const page = fixture.session.page;
    await openEditors();
    const second = page.getByTestId('code-editor-b');
    await second.locator('.view-lines').waitFor();
    const show = (text: string) =>
      page.evaluate((value) => {
        const editors = (window as unknown as { monaco: { editor: { getEditors(): Array<{ getContainerDomNode(): HTMLElement; setValue(text: string): void }> } } }).monaco.editor.getEditors();
        editors.find((editor) => editor.getContainerDomNode().closest('[data-testid="code-editor-b"]'))!.setValue(value);
      }, text);
    // A Cyrillic "а" inside a Latin word, as a spoofed key would have it.
    await show('{"n\u0430me": "plain"}');
    await second.locator('.unicode-highlight').first().waitFor({ timeout: 15_000 });
    await show('{"name": "plain"}');
    await expect.poll(() => second.locator('.unicode-highlight').count()).toBe(0);
  });

  it('hands typing in the body over when it pauses, and at once before a shortcut or when the focus leaves', async () => {
    const page = fixture.session.page;
    await openEditors();
    const body = page.getByRole('region', { name: 'Body' });
    await body.locator('.monaco-editor .view-lines').waitFor();
    await body.locator('.view-lines').click();
    await page.keyboard.press('Control+End');

    // Mod+Enter right after typing sends what was typed.
    await page.keyboard.type(' // one');
    await page.keyboard.press('Control+Enter');
    await expect.poll(() => page.getByTestId('sent-count').textContent()).toBe('1');
    expect(await page.getByTestId('sent-body').textContent()).toBe('{\n  "a": 1\n} // one');

    // Leaving the editor hands the text over; so does a pause in typing.
    await page.keyboard.type(' two');
    await urlInput(page).click();
    await expect.poll(async () => (await requestJson(page)).body).toBe('{\n  "a": 1\n} // one two');
    await body.locator('.view-lines').click();
    await page.keyboard.press('Control+End');
    await page.keyboard.type(' three');
    await expect.poll(async () => (await requestJson(page)).body).toBe('{\n  "a": 1\n} // one two three');

    // Beautify's rewrite is handed over without waiting for a pause.
    await body.getByRole('button', { name: 'Beautify' }).click();
    await expect.poll(async () => (await requestJson(page)).body).toBe('{\n  "a": 1\n}');
  });
});

describe('a long parameter table', () => {
  const params = (page: Page) => page.getByRole('region', { name: 'Params' });
  const texts = (page: Page, name: string) =>
    params(page)
      .getByRole('textbox', { name, exact: true })
      .evaluateAll((inputs) => inputs.map((input) => (input as HTMLInputElement).value));
  /** Scrolls the page so that row `index` of the 300 sits near the top of the view. */
  const scrollToRow = (page: Page, index: number) =>
    params(page).evaluate((section, row) => {
      const scroller = section.parentElement!;
      scroller.scrollTop += section.querySelector('.vq-kv-head')!.getBoundingClientRect().bottom + row * 34 - 200;
    }, index);
  const focused = (page: Page) =>
    page.evaluate(() => {
      const active = document.activeElement as HTMLInputElement | null;
      const row = active?.closest('.vq-kv-row');
      return { label: active?.getAttribute('aria-label'), value: active?.value, rowKey: row?.querySelector<HTMLInputElement>('input[aria-label="param"]')?.value };
    });

  it('draws the rows in view and both ends, and keeps the focused row typing while it scrolls away', async () => {
    const page = fixture.session.page;
    await openEditors('&rows=300');
    const keys = await texts(page, 'param');
    expect(keys.length).toBeLessThan(80);
    expect(keys.slice(0, 3)).toEqual(['key0', 'key1', 'key2']);
    expect(keys.at(-1)).toBe('key299');
    // Every drawn row keeps its labels.
    expect(await params(page).getByRole('checkbox', { name: 'Disable row' }).count()).toBe(keys.length);
    expect(await params(page).getByRole('textbox', { name: 'Description', exact: true }).count()).toBe(keys.length);
    expect(await params(page).getByRole('button', { name: 'Delete' }).count()).toBe(keys.length);

    await scrollToRow(page, 150);
    await expect.poll(() => texts(page, 'param')).toContain('key150');
    expect(await texts(page, 'param')).not.toContain('key60');
    const value150 = params(page).locator('.vq-kv-row', { has: page.locator('input[aria-label="param"][value="key150"]') }).getByRole('textbox', { name: 'value' });
    await value150.click();
    await page.keyboard.press('End');
    await page.keyboard.type('ab');
    await scrollToRow(page, -150);
    await expect.poll(() => texts(page, 'param')).toContain('key5');
    await page.keyboard.type('cd');
    // Each row is a form of its own: Enter submits nothing and the page stays.
    await page.keyboard.press('Enter');
    expect(await focused(page)).toEqual({ label: 'value', value: '{{host}}/value/150abcd', rowKey: 'key150' });
    await scrollToRow(page, 150);
    await expect.poll(async () => (await texts(page, 'value')).filter((value) => value.startsWith('{{host}}/value/150'))).toEqual(['{{host}}/value/150abcd']);
  });

  it('moves with Tab through rows that were out of view, and enters the last row with Shift+Tab from Add Row', async () => {
    const page = fixture.session.page;
    await openEditors('&rows=300');
    await params(page).getByRole('textbox', { name: 'value' }).first().click();
    // Enable, key, value, description and delete: five stops a row.
    for (let press = 0; press < 5 * 45; press++) await page.keyboard.press('Tab');
    expect(await focused(page)).toEqual({ label: 'value', value: '{{host}}/value/45', rowKey: 'key45' });

    await params(page).getByRole('button', { name: 'Add Row' }).evaluate((button) => (button as HTMLElement).focus({ preventScroll: true }));
    await page.keyboard.press('Shift+Tab');
    expect(await focused(page)).toMatchObject({ label: 'Delete', rowKey: 'key299' });
  });

  it('adds a row at the end and deletes one in the middle', async () => {
    const page = fixture.session.page;
    await openEditors('&rows=300');
    await params(page).getByRole('button', { name: 'Add Row' }).click();
    await expect.poll(async () => (await texts(page, 'param')).at(-1)).toBe('');
    expect((await texts(page, 'param')).at(-2)).toBe('key299');

    await scrollToRow(page, 150);
    await expect.poll(() => texts(page, 'param')).toContain('key150');
    await params(page).locator('.vq-kv-row', { has: page.locator('input[aria-label="param"][value="key150"]') }).getByRole('button', { name: 'Delete' }).click();
    await expect.poll(() => texts(page, 'param')).not.toContain('key150');
    const keys = await texts(page, 'param');
    expect(keys.slice(keys.indexOf('key149'), keys.indexOf('key149') + 2)).toEqual(['key149', 'key151']);
  });
});
