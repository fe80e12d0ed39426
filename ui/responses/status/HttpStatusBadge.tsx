import { statusKind } from './statusRules';
import './status.css';

export type HttpStatusBadgeVariant = 'response' | 'tree' | 'preset';

export interface HttpStatusBadgeProps {
  status: number;
  statusText?: string;
  /** "response" (the panel's meta, the default), "tree" (beside a request) or "preset" (a chip to pick). */
  variant?: HttpStatusBadgeVariant;
  /** Preset only: the chip is the chosen one. */
  active?: boolean;
  /** Response only: leaves the status phrase out. */
  compact?: boolean;
  className?: string;
  /** Replaces the tooltip made from the code and phrase. */
  title?: string;
}

function badgeTooltip(status: number, phrase: string, title: string | undefined): string | undefined {
  if (title !== undefined) return title;
  if (phrase !== '') return `HTTP ${status} ${phrase}`;
  if (status > 0) return `HTTP ${status}`;
  return undefined;
}

/** The one status chip of the interface: a dot in the status kind's colour and the code. */
export function HttpStatusBadge({
  status,
  statusText = '',
  variant = 'response',
  active = false,
  compact = false,
  className,
  title,
}: HttpStatusBadgeProps) {
  const code = status > 0 ? String(status) : '—';
  const phrase = statusText.trim();
  const classes = ['vq-http-status', `vq-http-status--${variant}`];
  if (variant === 'preset' && active) classes.push('is-active');
  if (variant === 'response' && compact) classes.push('is-compact');
  if (className) classes.push(className);
  const tooltip = variant === 'preset' ? undefined : badgeTooltip(status, phrase, title);

  return (
    <span className={classes.join(' ')} data-kind={statusKind(status)} title={tooltip}>
      {variant === 'response' ? (
        <>
          <span className="vq-http-status__code">{code}</span>
          {!compact && phrase !== '' && <span className="vq-http-status__phrase">{phrase}</span>}
        </>
      ) : (
        code
      )}
    </span>
  );
}
