import { useState } from 'react';
import { CodeEditor } from '../../kit';

/**
 * A page that only test builds serve: the request editors on their own,
 * against the signed-in member's first workspace, for end-to-end tests and
 * benchmarks until the workspace page composes them.
 */
export function EditorsHostPage() {
  const [body, setBody] = useState('{\n  // a comment\n  "a": 1,\n}');
  const [sent, setSent] = useState(0);
  return (
    <div style={{ padding: 16, display: 'grid', gap: 12 }}>
      <h1 style={{ fontSize: 16, margin: 0 }}>Editors host</h1>
      <output data-testid="body-mirror">{body}</output>
      <output data-testid="sent-count">{sent}</output>
      <div data-testid="code-editor-a">
        <CodeEditor value={body} language="json" height={220} onChange={(next) => setBody(next ?? '')} editorShortcuts={{ onSend: () => setSent((count) => count + 1) }} />
      </div>
      <div data-testid="code-editor-b">
        <CodeEditor value={'{"b": [1, 2, 3]}'} language="json" height={120} />
      </div>
    </div>
  );
}
