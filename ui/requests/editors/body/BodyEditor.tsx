import { Tooltip } from '@mantine/core';
import { useCallback, useRef, useState } from 'react';
import { CodeEditor, isLargeText, largeTextOptions, type StandaloneEditor } from '../../../kit';
import type { SavedRequestId } from '../../filePaths/filePathMemory';
import { isFormBodyType } from '../../model/body';
import type { EditorRequest } from '../../model/types';
import { BodyFieldsTable } from './BodyFieldsTable';
import { beautifyJson, bodyTypeOptions, convertToJson, switchBodyType } from './bodyTransforms';
import './bodyEditor.css';

export interface BodyEditorProps {
  request: Pick<EditorRequest, 'id' | 'bodyType' | 'body' | 'bodyFields'>;
  requestId?: SavedRequestId;
  onChange: (patch: Partial<EditorRequest>) => void;
  onSend: () => void;
  /** The tab's request revision: a new one remounts the editor and the table. */
  editorSyncKey?: number;
}

/** Replaces the editor's whole text as one edit, so the editor's undo takes it back. */
function replaceAsEdit(editor: StandaloneEditor, text: string): void {
  const model = editor.getModel();
  if (!model) return;
  editor.pushUndoStop();
  editor.executeEdits('vq-body', [{ range: model.getFullModelRange(), text, forceMoveMarkers: true }]);
  editor.pushUndoStop();
}

/** The Body sub-tab: the type switch, then the JSON editor or the field table. */
export function BodyEditor({ request, requestId, onChange, onSend, editorSyncKey = 0 }: BodyEditorProps) {
  const [convertError, setConvertError] = useState(false);
  const editorRef = useRef<StandaloneEditor | null>(null);
  const latest = useRef({ request, onChange, onSend });
  latest.current = { request, onChange, onSend };

  /** Writes a new JSON text: through the editor when it is there (undoable), else as a patch. */
  const writeJson = useCallback((text: string) => {
    const editor = editorRef.current;
    if (editor) replaceAsEdit(editor, text);
    else latest.current.onChange({ body: text });
  }, []);

  const currentText = () => editorRef.current?.getValue() ?? latest.current.request.body;

  const beautify = useCallback(() => {
    const pretty = beautifyJson(editorRef.current?.getValue() ?? latest.current.request.body);
    if (pretty !== null) writeJson(pretty);
  }, [writeJson]);

  const convert = () => {
    const converted = convertToJson(currentText());
    if (converted === null) {
      setConvertError(true);
      return;
    }
    setConvertError(false);
    writeJson(converted);
  };

  const shortcuts = useRef({ onSend: () => latest.current.onSend(), onFormat: beautify }).current;
  const type = request.bodyType;

  return (
    <div className="vq-body">
      <div className="vq-body__top">
        <div className="vq-body__types" role="group" aria-label="Body type">
          {bodyTypeOptions.map((option) => (
            <button
              key={option.value}
              type="button"
              aria-pressed={type === option.value}
              className="vq-body__type"
              onClick={() => {
                setConvertError(false);
                const patch = switchBodyType(request, option.value);
                if (Object.keys(patch).length > 0) onChange(patch);
              }}
            >
              {option.label}
            </button>
          ))}
        </div>
        {type === 'json' && (
          <div className="vq-body__actions">
            <Tooltip label="Quote string values, keep numbers" withinPortal>
              <button type="button" className="vq-body__action" onClick={convert}>
                Convert to JSON
              </button>
            </Tooltip>
            <Tooltip label="Shift+Alt+F" withinPortal>
              <button type="button" className="vq-body__action" onClick={beautify}>
                Beautify
              </button>
            </Tooltip>
            {convertError && <span className="vq-body__error">Could not convert — check syntax</span>}
          </div>
        )}
      </div>
      {type === 'none' && <div className="vq-body__none">This request does not have a body.</div>}
      {isFormBodyType(type) && (
        <>
          <p className="vq-editor-panel__hint">Field descriptions are documentation only and are not sent with the request.</p>
          <BodyFieldsTable
            key={`body-fields-${editorSyncKey}-${type}`}
            rows={request.bodyFields}
            showTypeColumn={type === 'multipart'}
            requestId={requestId}
            onChange={(bodyFields) => onChange({ bodyFields })}
          />
        </>
      )}
      {type === 'json' && (
        <div className="vq-body__editor">
          <CodeEditor
            key={`body-editor-${editorSyncKey}-${type}`}
            value={request.body}
            language="json"
            height="100%"
            options={isLargeText(request.body) ? largeTextOptions : undefined}
            editorShortcuts={shortcuts}
            coalesceChanges
            onMount={(editor) => {
              editorRef.current = editor;
              editor.onDidDispose(() => {
                if (editorRef.current === editor) editorRef.current = null;
              });
            }}
            onChange={(next) => latest.current.onChange({ body: next ?? '' })}
          />
        </div>
      )}
    </div>
  );
}
