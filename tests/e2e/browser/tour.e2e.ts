import { describe, expect, it } from 'vitest';
import { useWorkspacePageFixture } from './workspacePageFixture';

const fixture = useWorkspacePageFixture();
const { shot, openWorkspace } = fixture;

describe('onboarding tour', () => {
  it('starts on the first load while pending, survives a reload until finished, and restarts from the settings', async () => {
    const { page } = fixture.session;
    await openWorkspace({ vorq_pending_tour: '1' });
    await page.getByText('Step 1 — Create a workspace').waitFor();
    await shot('tour-step-1');
    await page.reload();
    await page.getByText('Step 1 — Create a workspace').waitFor();
    await page.getByRole('button', { name: 'Skip tour' }).click();
    await page.getByText('Step 1 — Create a workspace').waitFor({ state: 'detached' });
    expect(await page.evaluate(() => [localStorage.getItem('vorq_pending_tour'), localStorage.getItem('vorq_tour_completed')])).toEqual([null, '1']);

    await page.evaluate(() => window.dispatchEvent(new Event('vorq-open-onboarding-tour')));
    await page.getByText('Step 1 — Create a workspace').waitFor();
    await page.getByRole('button', { name: /Next/ }).click();
    await page.getByText('Step 2 — Create a project').waitFor();
    await shot('tour-step-2');
  });
});
