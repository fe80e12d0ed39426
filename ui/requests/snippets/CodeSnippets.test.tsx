import { act, fireEvent, screen } from '@testing-library/react';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { renderWithKit } from '../../kit/testing/renderWithKit';
import { newRequestTab } from '../model/records';
import { CodeSnippets, NO_SNIPPET_TEXT } from './CodeSnippets';

// Monaco needs a real browser; a text area shows what the editor is given.
vi.mock('../../kit', async (importOriginal) => ({
  ...(await importOriginal<typeof import('../../kit')>()),
  CodeEditor: ({ value, language, options }: { value: string; language: string; options?: { readOnly?: boolean } }) => (
    <textarea aria-label="code" data-language={language} readOnly={options?.readOnly} value={value} />
  ),
}));

const request = { ...newRequestTab(), url: 'api.test/items' };

afterEach(() => {
  vi.useRealTimers();
});

describe('CodeSnippets', () => {
  it('starts at cURL, switches language and regenerates for a changed request', () => {
    const { rerender } = renderWithKit(<CodeSnippets request={request} />);
    const code = () => screen.getByLabelText<HTMLTextAreaElement>('code');
    expect(screen.getByRole('button', { name: 'cURL' })).toHaveAttribute('aria-pressed', 'true');
    expect(code().value).toBe("curl -X 'GET' 'http://api.test/items'");
    expect(code()).toHaveAttribute('data-language', 'shell');
    expect(code()).toHaveAttribute('readonly');

    fireEvent.click(screen.getByRole('button', { name: 'Go' }));
    expect(code()).toHaveAttribute('data-language', 'go');
    expect(code().value).toContain('http.NewRequest("GET", "http://api.test/items", nil)');

    rerender(<CodeSnippets request={{ ...request, url: '' }} />);
    expect(code().value).toBe(NO_SNIPPET_TEXT);
  });

  it('shows "Copied" for two seconds after a copy, nothing after a failed one', async () => {
    vi.useFakeTimers();
    const writeText = vi.fn().mockRejectedValueOnce(new Error('denied')).mockResolvedValue(undefined);
    Object.defineProperty(navigator, 'clipboard', { value: { writeText }, configurable: true });
    renderWithKit(<CodeSnippets request={request} />);

    await act(async () => fireEvent.click(screen.getByRole('button', { name: 'Copy' })));
    expect(screen.getByRole('button', { name: 'Copy' })).toBeInTheDocument();

    await act(async () => fireEvent.click(screen.getByRole('button', { name: 'Copy' })));
    expect(writeText).toHaveBeenLastCalledWith("curl -X 'GET' 'http://api.test/items'");
    expect(screen.getByRole('button', { name: 'Copied' })).toBeInTheDocument();
    act(() => vi.advanceTimersByTime(1999));
    expect(screen.getByRole('button', { name: 'Copied' })).toBeInTheDocument();
    act(() => vi.advanceTimersByTime(1));
    expect(screen.getByRole('button', { name: 'Copy' })).toBeInTheDocument();
  });
});
