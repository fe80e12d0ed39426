import { useMemo } from 'react';
import type { ResolvedTheme } from '../../kit';
import { buildPreviewDocument } from './buildPreviewDocument';
import { formatResponseSize } from './formatResponseSize';
import { previewPart } from './previewPart';

export interface ResponsePreviewProps {
  body: string;
  theme: ResolvedTheme;
}

/**
 * The response rendered as a page. The frame may run the response's own
 * inline scripts, but only in an opaque origin of its own (no storage, no
 * cookies, no access to the app's window or its bridge), and the document's
 * policy keeps it off the network. A large body is previewed by its first
 * part, and the bar says so.
 */
export function ResponsePreview({ body, theme }: ResponsePreviewProps) {
  const part = useMemo(() => previewPart(body), [body]);
  const document = useMemo(() => buildPreviewDocument(part.text, theme), [part, theme]);
  return (
    <div className="vq-response-preview">
      <div className="vq-response-preview-bar">
        <span className="vq-response-preview-dot" data-colour="red" aria-hidden="true" />
        <span className="vq-response-preview-dot" data-colour="yellow" aria-hidden="true" />
        <span className="vq-response-preview-dot" data-colour="green" aria-hidden="true" />
        <span className="vq-response-preview-label">Live Preview</span>
        {part.cut && (
          <span className="vq-response-preview-cut">
            Preview shows the first {formatResponseSize(part.cut.shownBytes)} of {formatResponseSize(part.cut.totalBytes)}
          </span>
        )}
      </div>
      <iframe className="vq-response-preview-frame" title="Response Preview" sandbox="allow-scripts" srcDoc={document} />
    </div>
  );
}
