import { useEffect, useState } from 'react';
import { useAppTheme } from '../../kit';
import { ResponsePanel, type ExampleResponsePatch, type ResponseDisplayEntry, type ResponsePanelProps } from '../../responses';

/** What a test hands the page: panel inputs, plus whether the shown response is an editable example. */
export type ResponsesHostInput = Partial<Omit<ResponsePanelProps, 'onExampleResponseChange'>> & { exampleEditing?: boolean };

declare global {
  interface Window {
    /** Test builds only: sets the panel's inputs from an end-to-end test or a benchmark. */
    vorqResponsesHost?: { show(input: ResponsesHostInput): void };
  }
}

const emptyEntry: ResponseDisplayEntry = { response: null, errorMessage: null, failedRequest: null, cancelled: false };

/** Test builds only: the response panel alone, its inputs set from outside through `window.vorqResponsesHost`. */
export function ResponsesHostPage() {
  const { resolvedTheme } = useAppTheme();
  const [input, setInput] = useState<ResponsesHostInput>({});

  useEffect(() => {
    window.vorqResponsesHost = { show: (next) => setInput((current) => ({ ...current, ...next })) };
    return () => {
      delete window.vorqResponsesHost;
    };
  }, []);

  const { exampleEditing = false, ...panelInput } = input;
  const entry = panelInput.entry ?? emptyEntry;
  const editExample = (patch: ExampleResponsePatch) =>
    setInput((current) => {
      const shown = current.entry ?? emptyEntry;
      return shown.response ? { ...current, entry: { ...shown, response: { ...shown.response, ...patch } } } : current;
    });

  return (
    <div className="zadarev-app" data-testid="responses-host" style={{ height: '100vh', display: 'flex', flexDirection: 'column' }}>
      <ResponsePanel
        tabRequest={{ method: 'GET', url: '' }}
        isSending={false}
        theme={resolvedTheme}
        {...panelInput}
        entry={entry}
        isExample={exampleEditing || panelInput.isExample}
        onExampleResponseChange={exampleEditing ? editExample : undefined}
      />
    </div>
  );
}
