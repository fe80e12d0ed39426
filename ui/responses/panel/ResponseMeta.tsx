import { HttpStatusBadge } from '../status/HttpStatusBadge';
import type { StoredResponseInfo } from '../types';
import { formatResponseSize } from './formatResponseSize';

export interface ResponseMetaProps {
  response: Pick<StoredResponseInfo, 'status' | 'statusText' | 'timeMs' | 'sizeBytes'>;
  /** The side placement: smaller chips, no status phrase. */
  compact?: boolean;
}

/** Status, time and size of a response, in the panel's header. */
export function ResponseMeta({ response, compact = false }: ResponseMetaProps) {
  return (
    <div className={compact ? 'vq-response-meta vq-response-meta--compact' : 'vq-response-meta'}>
      <HttpStatusBadge status={response.status} statusText={response.statusText} variant="response" compact={compact} />
      <span className="vq-response-meta-chip" title="Time">
        {Math.round(response.timeMs)} ms
      </span>
      <span className="vq-response-meta-chip" title="Size">
        {formatResponseSize(response.sizeBytes)}
      </span>
    </div>
  );
}
