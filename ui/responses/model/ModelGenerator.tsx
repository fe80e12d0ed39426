import { useEffect, useRef, useState } from 'react';
import { CodeEditor, openExternalUrl } from '../../kit';
import type { StoredResponseInfo } from '../types';
import { CopyGlyph } from './CopyGlyph';
import { runModelGeneration, ModelGenerationSuperseded } from './modelGeneratorClient';
import {
  collectSources,
  defaultTypeName,
  modelTargets,
  noSourceMessages,
  requestSourceText,
  type ModelRequestInput,
  type ModelSource,
  type ModelTargetId,
} from './modelSamples';
import './modelGenerator.css';

const QUICKTYPE_SITE = 'https://quicktype.io/';
const COPIED_MS = 2000;
const readOnlyOptions = { readOnly: true, domReadOnly: true };
const sources: Array<{ id: ModelSource; label: string }> = [
  { id: 'request', label: 'Request' },
  { id: 'response', label: 'Response' },
  { id: 'both', label: 'Both' },
];

export interface ModelGeneratorProps {
  request: ModelRequestInput;
  response: StoredResponseInfo | null;
  isActive?: boolean;
}

function failureText(error: unknown): string {
  const message = error instanceof Error ? error.message : '';
  return `// ${message || 'Generation failed'}`;
}

/** Typed models of the request's and the response's JSON, in twelve targets. */
export function ModelGenerator({ request, response, isActive = true }: ModelGeneratorProps) {
  const [target, setTarget] = useState<ModelTargetId>('typescript');
  const [source, setSource] = useState<ModelSource>('both');
  const [requestTypeName, setRequestTypeName] = useState(() => defaultTypeName(request.name, 'Request'));
  const [responseTypeName, setResponseTypeName] = useState(() => defaultTypeName(request.name, 'Response'));
  const [output, setOutput] = useState('// Generating models…');
  const [generating, setGenerating] = useState(false);
  const [copied, setCopied] = useState(false);
  const copiedTimer = useRef<ReturnType<typeof setTimeout> | undefined>(undefined);
  const namedFor = useRef({ id: request.id, name: request.name });

  // A new request or a renamed one brings its default names back.
  if (namedFor.current.id !== request.id || namedFor.current.name !== request.name) {
    namedFor.current = { id: request.id, name: request.name };
    setRequestTypeName(defaultTypeName(request.name, 'Request'));
    setResponseTypeName(defaultTypeName(request.name, 'Response'));
  }

  // The bodies go to the generator as they are; it reads them off the page's thread.
  const requestText = requestSourceText(request);
  const responseText = response?.body ?? null;

  useEffect(() => {
    if (!isActive) return;
    let current = true;
    const sources = collectSources(
      source,
      { text: requestText, typeName: requestTypeName },
      { text: responseText, typeName: responseTypeName },
    );
    if (sources.length === 0) {
      setOutput(noSourceMessages[source]);
      setGenerating(false);
      return;
    }
    setGenerating(true);
    runModelGeneration({ target, sources }).then(
      (text) => {
        if (!current) return;
        setOutput(text ?? noSourceMessages[source]);
        setGenerating(false);
      },
      (error: unknown) => {
        if (!current || error instanceof ModelGenerationSuperseded) return;
        setOutput(failureText(error));
        setGenerating(false);
      },
    );
    return () => {
      current = false;
    };
  }, [isActive, target, source, requestText, responseText, requestTypeName, responseTypeName]);

  useEffect(() => () => clearTimeout(copiedTimer.current), []);

  const copy = async () => {
    try {
      await navigator.clipboard.writeText(output);
    } catch {
      return;
    }
    clearTimeout(copiedTimer.current);
    setCopied(true);
    copiedTimer.current = setTimeout(() => setCopied(false), COPIED_MS);
  };

  const requestDisabled = request.bodyType !== 'json' || request.body.trim() === '';
  const responseDisabled = !response || response.body.trim() === '';
  const editorLanguage = modelTargets.find((entry) => entry.id === target)!.editorLanguage;

  return (
    <div className="vq-models">
      <div className="vq-models__intro">
        <p>
          Generate type-safe models from JSON in the request body and response — similar to{' '}
          <a
            href={QUICKTYPE_SITE}
            onClick={(event) => {
              event.preventDefault();
              void openExternalUrl(QUICKTYPE_SITE);
            }}
          >
            quicktype
          </a>
          .
        </p>
        <button type="button" className="vq-models__button" disabled={generating} onClick={() => void copy()}>
          <CopyGlyph copied={copied} />
          {copied ? 'Copied' : 'Copy'}
        </button>
      </div>
      <div className="vq-models__row" role="group" aria-label="Source">
        <span className="vq-models__label">Source</span>
        {sources.map((entry) => (
          <button
            key={entry.id}
            type="button"
            className="vq-models__button"
            aria-pressed={entry.id === source}
            disabled={(entry.id === 'request' && requestDisabled) || (entry.id === 'response' && responseDisabled)}
            onClick={() => setSource(entry.id)}
          >
            {entry.label}
          </button>
        ))}
      </div>
      <div className="vq-models__row">
        {source !== 'response' && (
          <label className="vq-models__field">
            Request type
            <input value={requestTypeName} onChange={(event) => setRequestTypeName(event.target.value)} />
          </label>
        )}
        {source !== 'request' && (
          <label className="vq-models__field">
            Response type
            <input value={responseTypeName} onChange={(event) => setResponseTypeName(event.target.value)} />
          </label>
        )}
      </div>
      <div className="vq-models__row" role="group" aria-label="Target">
        {modelTargets.map((entry) => (
          <button
            key={entry.id}
            type="button"
            className="vq-models__button"
            aria-pressed={entry.id === target}
            onClick={() => setTarget(entry.id)}
          >
            {entry.label}
          </button>
        ))}
      </div>
      <div className="vq-models__output">
        <CodeEditor value={output} language={editorLanguage} height="100%" options={readOnlyOptions} />
        {generating && <div className="vq-models__overlay">Generating…</div>}
      </div>
    </div>
  );
}
