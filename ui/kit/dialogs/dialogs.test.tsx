import { fireEvent, screen, waitFor } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { useState } from 'react';
import { describe, expect, it, vi } from 'vitest';
import { renderWithKit } from '../testing/renderWithKit';
import { ConfirmDialog } from './ConfirmDialog';
import { NamePromptDialog } from './NamePromptDialog';
import { UnsavedChangesDialog } from './UnsavedChangesDialog';

/** Holds the open state the way callers do, so a reported close really closes. */
function Harness({ render }: { render(open: boolean, setOpen: (open: boolean) => void): React.ReactNode }) {
  const [open, setOpen] = useState(true);
  return (
    <>
      <button onClick={() => setOpen(true)}>reopen</button>
      {render(open, setOpen)}
    </>
  );
}

describe('ConfirmDialog', () => {
  function renderConfirm(onConfirm: () => unknown, extra: { isConfirmLoading?: boolean; defaultChoice?: 'confirm' | 'cancel' } = {}) {
    const onOpenChange = vi.fn();
    renderWithKit(
      <Harness
        render={(open, setOpen) => (
          <ConfirmDialog
            isOpen={open}
            title="Delete request?"
            description="This cannot be undone."
            confirmLabel="Delete"
            confirmColor="danger"
            onOpenChange={(next) => {
              onOpenChange(next);
              setOpen(next);
            }}
            onConfirm={onConfirm}
            {...extra}
          />
        )}
      />,
    );
    return { onOpenChange };
  }

  it('stays open when confirm throws, and Enter retries until it succeeds', async () => {
    const onConfirm = vi.fn().mockRejectedValueOnce(new Error('offline')).mockResolvedValueOnce(undefined);
    const { onOpenChange } = renderConfirm(onConfirm);
    const user = userEvent.setup();
    await user.click(screen.getByRole('button', { name: 'Delete' }));
    expect(onConfirm).toHaveBeenCalledTimes(1);
    expect(screen.getByRole('dialog')).toBeInTheDocument();
    expect(onOpenChange).not.toHaveBeenCalled();
    await user.keyboard('{Enter}');
    await waitFor(() => expect(onOpenChange).toHaveBeenCalledWith(false));
    expect(onConfirm).toHaveBeenCalledTimes(2);
  });

  it('confirms with Enter once, ignoring repeats and modified Enter', async () => {
    const onConfirm = vi.fn().mockRejectedValue(new Error('keep open'));
    renderConfirm(onConfirm);
    const enter = (extra: Partial<KeyboardEventInit>) => fireEvent.keyDown(window, { code: 'Enter', key: 'Enter', ...extra });
    enter({ shiftKey: true });
    enter({ ctrlKey: true });
    enter({ code: 'NumpadEnter', altKey: true });
    expect(onConfirm).not.toHaveBeenCalled();
    enter({});
    enter({ repeat: true });
    enter({ repeat: true });
    expect(onConfirm).toHaveBeenCalledTimes(1);
  });

  it('lets Enter act on the focused button: on Cancel it cancels and confirms nothing', async () => {
    const onConfirm = vi.fn();
    const { onOpenChange } = renderConfirm(onConfirm);
    const user = userEvent.setup();
    await waitFor(() => expect(screen.getByRole('button', { name: 'Delete' })).toHaveFocus());
    await user.tab({ shift: true });
    expect(screen.getByRole('button', { name: 'Cancel' })).toHaveFocus();
    await user.keyboard('{Enter}');
    expect(onOpenChange).toHaveBeenCalledWith(false);
    expect(onConfirm).not.toHaveBeenCalled();
  });

  it('with Cancel as the default choice, starts on Cancel: Enter and Escape keep, only a press on the confirm button confirms', async () => {
    const onConfirm = vi.fn();
    const { onOpenChange } = renderConfirm(onConfirm, { defaultChoice: 'cancel' });
    const user = userEvent.setup();
    await waitFor(() => expect(screen.getByRole('button', { name: 'Cancel' })).toHaveFocus());
    // Enter with the focus lost to the page confirms nothing either.
    fireEvent.keyDown(window, { code: 'Enter', key: 'Enter' });
    await user.keyboard('{Enter}');
    expect(onOpenChange.mock.calls).toEqual([[false]]);
    await user.click(screen.getByRole('button', { name: 'reopen' }));
    await waitFor(() => expect(screen.getByRole('button', { name: 'Cancel' })).toHaveFocus());
    await user.keyboard('{Escape}');
    expect(onOpenChange.mock.calls).toEqual([[false], [false]]);
    expect(onConfirm).not.toHaveBeenCalled();
    await user.click(screen.getByRole('button', { name: 'reopen' }));
    await user.click(await screen.findByRole('button', { name: 'Delete' }));
    expect(onConfirm).toHaveBeenCalledTimes(1);
  });

  it('runs a confirm once while it is running, however often Enter or the button is pressed', async () => {
    let finish = () => {};
    const onConfirm = vi.fn(() => new Promise<void>((resolve) => (finish = resolve)));
    const { onOpenChange } = renderConfirm(onConfirm);
    fireEvent.keyDown(window, { code: 'Enter', key: 'Enter' });
    fireEvent.keyDown(window, { code: 'Enter', key: 'Enter' });
    fireEvent.click(screen.getByRole('button', { name: 'Delete' }));
    expect(onConfirm).toHaveBeenCalledTimes(1);
    await waitFor(() => expect(screen.getByRole('button', { name: 'Cancel' })).toBeDisabled());
    finish();
    await waitFor(() => expect(onOpenChange).toHaveBeenCalledWith(false));
    fireEvent.keyDown(window, { code: 'Enter', key: 'Enter' });
    expect(onConfirm).toHaveBeenCalledTimes(1);
  });

  it('cannot be confirmed, cancelled or dismissed while loading', async () => {
    const onConfirm = vi.fn();
    const { onOpenChange } = renderConfirm(onConfirm, { isConfirmLoading: true });
    const user = userEvent.setup();
    await user.keyboard('{Enter}{Escape}');
    expect(screen.getByRole('button', { name: 'Cancel' })).toBeDisabled();
    expect(onConfirm).not.toHaveBeenCalled();
    expect(onOpenChange).not.toHaveBeenCalled();
  });

  it('reports the close on Escape when idle', async () => {
    const { onOpenChange } = renderConfirm(vi.fn());
    await userEvent.setup().keyboard('{Escape}');
    expect(onOpenChange).toHaveBeenCalledWith(false);
  });
});

describe('NamePromptDialog', () => {
  function renderPrompt(onSubmit: (name: string) => unknown, initialValue = 'Users') {
    renderWithKit(
      <Harness
        render={(open, setOpen) => (
          <NamePromptDialog
            isOpen={open}
            title="Rename folder"
            initialValue={initialValue}
            placeholder="Folder name"
            submitLabel="Rename"
            isSubmitting={false}
            onOpenChange={setOpen}
            onSubmit={onSubmit}
          />
        )}
      />,
    );
    return screen.getByRole('textbox', { name: 'Folder name' });
  }

  it('submits the trimmed name with Enter and closes', async () => {
    const onSubmit = vi.fn();
    const field = renderPrompt(onSubmit);
    const user = userEvent.setup();
    await user.clear(field);
    await user.type(field, '  Accounts  {Enter}');
    expect(onSubmit).toHaveBeenCalledWith('Accounts');
    await waitFor(() => expect(screen.queryByRole('dialog')).not.toBeInTheDocument());
  });

  it('refuses a name of only spaces without calling back', async () => {
    const onSubmit = vi.fn();
    const field = renderPrompt(onSubmit);
    const user = userEvent.setup();
    await user.clear(field);
    await user.type(field, '   ');
    await user.click(screen.getByRole('button', { name: 'Rename' }));
    expect(onSubmit).not.toHaveBeenCalled();
    expect(await screen.findByText('Name is required')).toBeInTheDocument();
    expect(screen.getByRole('dialog')).toBeInTheDocument();
  });

  it('keeps the typed text when the submit fails', async () => {
    const field = renderPrompt(() => Promise.reject(new Error('taken')));
    const user = userEvent.setup();
    await user.clear(field);
    await user.type(field, 'Billing{Enter}');
    await waitFor(() => expect(field).toHaveValue('Billing'));
    expect(screen.getByRole('dialog')).toBeInTheDocument();
  });

  it('shows the initial value again after a cancelled edit', async () => {
    const field = renderPrompt(vi.fn());
    const user = userEvent.setup();
    await user.type(field, ' draft');
    await user.click(screen.getByRole('button', { name: 'Cancel' }));
    await waitFor(() => expect(screen.queryByRole('dialog')).not.toBeInTheDocument());
    await user.click(screen.getByRole('button', { name: 'reopen' }));
    expect(await screen.findByRole('textbox', { name: 'Folder name' })).toHaveValue('Users');
  });
});

describe('UnsavedChangesDialog', () => {
  function renderUnsaved(onSaveAndClose: () => unknown, onDiscard = vi.fn()) {
    const calls: string[] = [];
    renderWithKit(
      <Harness
        render={(open, setOpen) => (
          <UnsavedChangesDialog
            isOpen={open}
            title="Unsaved changes"
            description="Save before closing?"
            isSaving={false}
            onOpenChange={(next) => {
              calls.push(`open:${String(next)}`);
              setOpen(next);
            }}
            onSaveAndClose={onSaveAndClose}
            onDiscard={() => {
              calls.push('discard');
              onDiscard();
            }}
          />
        )}
      />,
    );
    return calls;
  }

  it.each([
    ['false keeps it open', () => false, true],
    ['a failure keeps it open', () => Promise.reject(new Error('no')), true],
    ['true closes', () => true, false],
    ['no answer at all closes', () => undefined, false],
    ['an asynchronous true closes', () => Promise.resolve(true), false],
  ])('Save & Close whose save answers %s', async (_name, save, staysOpen) => {
    const calls = renderUnsaved(save);
    await userEvent.setup().click(screen.getByRole('button', { name: 'Save & Close' }));
    if (staysOpen) {
      await new Promise((resolve) => setTimeout(resolve, 0));
      expect(calls).toEqual([]);
      expect(screen.getByRole('dialog')).toBeInTheDocument();
    } else {
      await waitFor(() => expect(calls).toEqual(['open:false']));
    }
  });

  it('starts on Save & Close, so Enter saves and nothing is discarded', async () => {
    const save = vi.fn(() => true);
    const onDiscard = vi.fn();
    const calls = renderUnsaved(save, onDiscard);
    await waitFor(() => expect(screen.getByRole('button', { name: 'Save & Close' })).toHaveFocus());
    await userEvent.setup().keyboard('{Enter}');
    await waitFor(() => expect(calls).toEqual(['open:false']));
    expect(save).toHaveBeenCalledTimes(1);
    expect(onDiscard).not.toHaveBeenCalled();
  });

  it('reports the close only after Discard has run', async () => {
    const calls = renderUnsaved(vi.fn());
    await userEvent.setup().click(screen.getByRole('button', { name: 'Discard' }));
    expect(calls).toEqual(['discard', 'open:false']);
  });
});
