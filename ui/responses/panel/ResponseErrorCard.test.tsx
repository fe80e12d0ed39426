import { render, screen } from '@testing-library/react';
import { describe, expect, it } from 'vitest';
import { requestErrorKind } from './requestErrorKind';
import { ResponseErrorCard } from './ResponseErrorCard';

describe('requestErrorKind', () => {
  it.each([
    ['Environment variable not resolved: {{host}}\nSelect an environment or define the variable.', 'environment'],
    ['Invalid URL: {{base}}/users', 'environment'],
    ['The ENVIRONMENT VARIABLE token is empty', 'environment'],
    ['NetworkError: connection refused', 'network'],
    ['Please enter a URL', 'network'],
    ['Braces {{}} with nothing inside', 'network'],
  ])('%s gives %s', (message, kind) => {
    expect(requestErrorKind(message)).toBe(kind);
  });
});

describe('ResponseErrorCard', () => {
  it('shows the environment kind with its title, hint and the message with its line breaks', () => {
    const message = 'Environment variable not resolved: {{host}}\nSelect an environment.';
    render(<ResponseErrorCard message={message} failedRequest={{ method: 'post', url: 'https://{{host}}/x' }} />);
    expect(screen.getByText('Environment')).toBeInTheDocument();
    expect(screen.getByText('Environment could not resolve')).toBeInTheDocument();
    expect(screen.getByText('Check active project environments, fill missing values, then send again.')).toBeInTheDocument();
    expect(document.querySelector('.vq-response-error-message')?.textContent).toBe(message);
    const method = screen.getByText('POST');
    expect(method).toHaveClass('vq-method-POST');
    expect(screen.getByTitle('https://{{host}}/x')).toHaveTextContent('https://{{host}}/x');
  });

  it('shows the network kind and "No URL" for an empty URL', () => {
    render(<ResponseErrorCard message="NetworkError: refused" failedRequest={{ method: '', url: '' }} compact />);
    expect(screen.getByText('Network')).toBeInTheDocument();
    expect(screen.getByText('Request failed before response')).toBeInTheDocument();
    expect(screen.getByText('Review the URL, network access, proxy, and request settings.')).toBeInTheDocument();
    expect(screen.getByTitle('No URL')).toHaveTextContent('No URL');
    expect(document.querySelector('.vq-response-error-method')?.className).toBe('vq-response-error-method');
    expect(document.querySelector('.vq-response-error')).toHaveClass('vq-response-error--compact');
  });

  it('shows outside text as text, never as markup', () => {
    render(<ResponseErrorCard message={'<img src=x onerror=alert(1)>'} failedRequest={{ method: 'GET', url: '<b>u</b>' }} />);
    expect(document.querySelector('img')).toBeNull();
    expect(document.querySelector('b')).toBeNull();
    expect(screen.getByText('<img src=x onerror=alert(1)>')).toBeInTheDocument();
  });
});
