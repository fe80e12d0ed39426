import { fireEvent, screen } from '@testing-library/react';
import { describe, expect, it, vi } from 'vitest';
import { renderWithKit } from '../../kit/testing/renderWithKit';
import type { StoredResponseInfo } from '../types';
import { ModelGenerator } from './ModelGenerator';

vi.mock('../../kit', async (importOriginal) => ({
  ...(await importOriginal<typeof import('../../kit')>()),
  CodeEditor: ({ value, language }: { value: string; language: string }) => (
    <textarea aria-label="models" data-language={language} readOnly value={value} />
  ),
}));

const request = { id: 'r1', name: 'Get user #1', bodyType: 'json', body: '{"q": 1,}' };
const response: StoredResponseInfo = {
  status: 200,
  statusText: 'OK',
  ok: true,
  timeMs: 1,
  sizeBytes: 1,
  headers: {},
  body: '{"data":{"id":1,"name":"n"},"status":"ok"}',
  contentType: 'application/json',
};

const output = () => screen.getByLabelText<HTMLTextAreaElement>('models');

describe('ModelGenerator', () => {
  it('generates both samples, regenerates for a target and a cleared type name', async () => {
    renderWithKit(<ModelGenerator request={request} response={response} />);
    await screen.findByDisplayValue(/export interface Getuser1Response \{/);
    expect(output().value).toContain('export interface Getuser1Request');
    expect(output().value).not.toMatch(/status/);

    fireEvent.click(screen.getByRole('button', { name: 'Go' }));
    await screen.findByDisplayValue(/type Getuser1Response struct/);
    expect(output()).toHaveAttribute('data-language', 'go');

    fireEvent.change(screen.getByLabelText('Response type'), { target: { value: '' } });
    await screen.findByDisplayValue(/type ResponseBody struct/);
  });

  it('explains a missing source and disables the sources that have none', async () => {
    renderWithKit(<ModelGenerator request={{ ...request, bodyType: 'none' }} response={null} />);
    await screen.findByDisplayValue('// Provide JSON in the request body and/or response to generate models.');
    expect(screen.getByRole('button', { name: 'Request' })).toBeDisabled();
    expect(screen.getByRole('button', { name: 'Response' })).toBeDisabled();
    expect(screen.queryByLabelText('Request type')).toBeInTheDocument();
  });

  it.each([
    ['both', undefined, '// Provide JSON in the request body and/or response to generate models.'],
    ['the response', 'Response', '// Send the request or select an example to capture a JSON response.'],
  ])('explains bodies that hold no JSON, for %s', async (_name, sourceButton, message) => {
    renderWithKit(<ModelGenerator request={{ ...request, body: '{"q": ' }} response={{ ...response, body: '<html>oops</html>' }} />);
    if (sourceButton) fireEvent.click(screen.getByRole('button', { name: sourceButton }));
    await screen.findByDisplayValue(message);
  });

  it('generates from the response alone, without the request type field', async () => {
    renderWithKit(<ModelGenerator request={{ ...request, bodyType: 'none' }} response={{ ...response, body: '"text"' }} />);
    fireEvent.click(screen.getByRole('button', { name: 'Response' }));
    expect(screen.queryByLabelText('Request type')).not.toBeInTheDocument();
    await screen.findByDisplayValue(/type Getuser1Response = string|export type Getuser1Response/);
  });
});
