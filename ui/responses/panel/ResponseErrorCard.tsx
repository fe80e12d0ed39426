import type { StoredFailedRequest } from '../types';
import { requestErrorKind, type RequestErrorKind } from './requestErrorKind';
import './responseErrorCard.css';

export interface ResponseErrorCardProps {
  message: string;
  /** Method and URL of the request that was attempted. */
  failedRequest: StoredFailedRequest;
  /** Less space around the card, for the side placement. */
  compact?: boolean;
}

const kindTexts: Record<RequestErrorKind, { badge: string; title: string; hint: string }> = {
  environment: {
    badge: 'Environment',
    title: 'Environment could not resolve',
    hint: 'Check active project environments, fill missing values, then send again.',
  },
  network: {
    badge: 'Network',
    title: 'Request failed before response',
    hint: 'Review the URL, network access, proxy, and request settings.',
  },
};

function AlertOctagonIcon() {
  return (
    <svg width="22" height="22" viewBox="0 0 24 24" fill="none" stroke="currentColor" strokeWidth={2} strokeLinecap="round" strokeLinejoin="round" aria-hidden="true">
      <path d="M7.86 2h8.28L22 7.86v8.28L16.14 22H7.86L2 16.14V7.86z" />
      <path d="M12 8v4M12 16h.01" />
    </svg>
  );
}

function WirelessOffIcon() {
  return (
    <svg width="22" height="22" viewBox="0 0 24 24" fill="none" stroke="currentColor" strokeWidth={2} strokeLinecap="round" strokeLinejoin="round" aria-hidden="true">
      <path d="M2 2l20 20" />
      <path d="M8.5 16.5a5 5 0 0 1 7 0M5 12.86a10 10 0 0 1 5.17-2.69M19 12.86a10 10 0 0 0-2.08-1.54M2 8.82a15 15 0 0 1 4.18-2.65M22 8.82a15 15 0 0 0-11.29-3.76" />
      <path d="M12 20h.01" />
    </svg>
  );
}

/** Fills the response area when a send failed before any response: what kind of failure, what to check, the text, the request. */
export function ResponseErrorCard({ message, failedRequest, compact = false }: ResponseErrorCardProps) {
  const kind = requestErrorKind(message);
  const texts = kindTexts[kind];
  const method = failedRequest.method.toUpperCase();
  const url = failedRequest.url === '' ? 'No URL' : failedRequest.url;

  return (
    <div className={compact ? 'vq-response-error vq-response-error--compact' : 'vq-response-error'} data-kind={kind}>
      <div className="vq-response-error-card">
        <span className="vq-response-error-streak" aria-hidden="true" />
        <div className="vq-response-error-head">
          <span className="vq-response-error-icon">
            {kind === 'environment' ? <AlertOctagonIcon /> : <WirelessOffIcon />}
            <span className="vq-response-error-icon-dot" aria-hidden="true" />
          </span>
          <div className="vq-response-error-heading">
            <div className="vq-response-error-labels">
              <span className="vq-response-error-badge">{texts.badge}</span>
              <span className="vq-response-error-label">Error</span>
            </div>
            <div className="vq-response-error-title">{texts.title}</div>
            <div className="vq-response-error-hint">{texts.hint}</div>
          </div>
        </div>
        <div className="vq-response-error-terminal">
          <div className="vq-response-error-terminal-head">
            <span className="vq-response-error-rule" aria-hidden="true" />
            Details
            <span className="vq-response-error-rule" aria-hidden="true" />
          </div>
          <pre className="vq-response-error-message">{message}</pre>
        </div>
        <div className="vq-response-error-footer">
          <span className={method ? `vq-response-error-method vq-method-${method}` : 'vq-response-error-method'}>{method}</span>
          <span className="vq-response-error-arrow" aria-hidden="true">
            →
          </span>
          <span className="vq-response-error-url" title={url}>
            {url}
          </span>
        </div>
      </div>
    </div>
  );
}
