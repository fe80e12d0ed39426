import { render } from '@testing-library/react';
import { describe, expect, it } from 'vitest';
import { HttpStatusBadge, type HttpStatusBadgeProps } from './HttpStatusBadge';

function badge(props: HttpStatusBadgeProps): HTMLElement {
  const { container } = render(<HttpStatusBadge {...props} />);
  return container.firstElementChild as HTMLElement;
}

describe('HttpStatusBadge', () => {
  it.each<[string, HttpStatusBadgeProps, { text: string; title: string | null; kind: string; classes: string[] }]>([
    ['status 0', { status: 0 }, { text: '—', title: null, kind: 'idle', classes: ['vq-http-status--response'] }],
    [
      '404 with its phrase',
      { status: 404, statusText: ' Not Found ' },
      { text: '404Not Found', title: 'HTTP 404 Not Found', kind: 'client', classes: ['vq-http-status--response'] },
    ],
    [
      'a compact response badge',
      { status: 503, statusText: 'Service Unavailable', compact: true },
      { text: '503', title: 'HTTP 503 Service Unavailable', kind: 'server', classes: ['is-compact'] },
    ],
    ['a code without phrase', { status: 302 }, { text: '302', title: 'HTTP 302', kind: 'redirect', classes: [] }],
    ['an own title', { status: 200, statusText: 'OK', title: 'Last run' }, { text: '200OK', title: 'Last run', kind: 'success', classes: [] }],
    ['the tree variant', { status: 201, statusText: 'Created', variant: 'tree' }, { text: '201', title: 'HTTP 201 Created', kind: 'success', classes: ['vq-http-status--tree'] }],
    ['an active preset', { status: 500, statusText: 'Internal Server Error', variant: 'preset', active: true }, { text: '500', title: null, kind: 'server', classes: ['vq-http-status--preset', 'is-active'] }],
  ])('%s', (_name, props, expected) => {
    const element = badge(props);
    expect(element.textContent).toBe(expected.text);
    expect(element.getAttribute('title')).toBe(expected.title);
    expect(element.dataset.kind).toBe(expected.kind);
    expect(element).toHaveClass('vq-http-status', ...expected.classes);
  });

  it('draws the code and the phrase in their own elements on the response variant', () => {
    const element = badge({ status: 404, statusText: 'Not Found' });
    expect(element.querySelector('.vq-http-status__code')?.textContent).toBe('404');
    expect(element.querySelector('.vq-http-status__phrase')?.textContent).toBe('Not Found');
  });
});
