import { Badge, Button, Code, Group, Loader, Modal, SegmentedControl, Stack, Text, Textarea, UnstyledButton } from '@mantine/core';
import { useRef, useState, type ChangeEvent, type DragEvent } from 'react';
import { showErrorToast, showSuccessToast } from '../../kit';
import { fs, type DragDropEvent } from '../../platform';
import { formatApiError } from '../service/apiEnvelope';
import type { EntityId } from '../service/records';
import { useImportCollection } from '../mutations/workspaceMutations';
import { IMPORT_TEXTS as T, droppedFileName, fileSizeLabel, isJsonFileName } from './importTexts';
import { CollectionError, forgetPreparedCollection, prepareCollectionBody, type CollectionSource } from './collectionPreparer';
import { useWindowFileDrop } from './useWindowFileDrop';
import './importDialog.css';

export interface ImportCollectionDialogProps {
  isOpen: boolean;
  workspaceId: EntityId | null | undefined;
  workspaceName?: string | null;
  onClose(): void;
}

type Mode = 'file' | 'paste';
/** What the dialog is waiting for, shown beside a spinner. */
type Busy = 'reading' | 'checking' | 'preparing' | 'sending' | null;

interface Content {
  /**
   * The collection: text, or a chosen file whose text the page's thread
   * reads only when it is shown for pasting.
   */
  source: CollectionSource;
  /** A chosen file that turned out to hold no text but blanks. */
  blankFile: boolean;
  fileName: string | null;
  sizeLabel: string | null;
  error: string | null;
  mode: Mode;
}

const EMPTY: Content = { source: '', blankFile: false, fileName: null, sizeLabel: null, error: null, mode: 'file' };

/** Brings a collection document into the workspace: from a file, a drop or pasted text. */
export function ImportCollectionDialog({ isOpen, workspaceId, workspaceName, onClose }: ImportCollectionDialogProps) {
  const [content, setContent] = useState<Content>(EMPTY);
  const [dragOver, setDragOver] = useState(false);
  const [busy, setBusy] = useState<Busy>(null);
  const fileInputRef = useRef<HTMLInputElement>(null);
  // Bumped on every reset: a read that finishes after it belongs to a closed dialog.
  const generationRef = useRef(0);
  const importCollection = useImportCollection(workspaceId);
  // Preparing the document at submit already counts as importing.
  const importing = busy === 'preparing' || busy === 'sending';

  const reset = () => {
    generationRef.current += 1;
    forgetPreparedCollection();
    setContent(EMPTY);
    setDragOver(false);
    setBusy(null);
    if (fileInputRef.current) fileInputRef.current.value = '';
  };

  // The collection is checked off the page's thread; its error, if any, shows when the check ends.
  const load = (source: CollectionSource, fileName: string | null, size: number | null, generation: number) => {
    const sizeLabel = size === null ? null : fileSizeLabel(size);
    setContent((current) => ({ ...current, source, blankFile: false, fileName, sizeLabel, error: null }));
    setBusy('checking');
    // An import pressed meanwhile owns the busy state from then on.
    const checked = () => setBusy((current) => (current === 'checking' ? null : current));
    prepareCollectionBody(source).then(
      () => {
        if (generation === generationRef.current) checked();
      },
      (error: unknown) => {
        if (generation !== generationRef.current) return;
        checked();
        const blankFile = typeof source !== 'string' && error instanceof CollectionError && error.blank;
        setContent((current) => (current.source === source ? { ...current, blankFile, error: formatApiError(error) } : current));
      },
    );
  };

  // Pasting shows the text, so a chosen file is read for it now.
  const showForPasting = (source: CollectionSource) => {
    if (typeof source === 'string') return;
    const generation = generationRef.current;
    setBusy('reading');
    const read = () => setBusy((current) => (current === 'reading' ? null : current));
    source.text().then(
      (text) => {
        if (generation !== generationRef.current) return;
        read();
        setContent((current) => (current.source === source ? { ...current, source: text } : current));
      },
      (error: unknown) => {
        if (generation !== generationRef.current) return;
        read();
        showErrorToast(formatApiError(error));
      },
    );
  };

  const switchMode = (mode: Mode) => {
    setContent((current) => ({ ...current, mode }));
    if (mode === 'paste') showForPasting(content.source);
  };

  const readInto = (read: Promise<string>, fileName: string, size: number | null, failure?: string) => {
    const generation = generationRef.current;
    setBusy('reading');
    read.then(
      (text) => {
        if (generation === generationRef.current) load(text, fileName, size, generation);
      },
      (error: unknown) => {
        if (generation !== generationRef.current) return;
        setBusy(null);
        showErrorToast(failure ?? formatApiError(error));
      },
    );
  };

  const takeFile = (file: File | undefined) => {
    if (!file) return;
    if (!isJsonFileName(file.name)) {
      showErrorToast(T.chooseJson);
      return;
    }
    load(file, file.name, file.size, generationRef.current);
  };

  useWindowFileDrop(isOpen, (event: DragDropEvent) => {
    if (event.type === 'enter' || event.type === 'over') {
      setDragOver(true);
      return;
    }
    setDragOver(false);
    if (event.type !== 'drop') return;
    const path = event.paths.find(isJsonFileName);
    if (path === undefined) {
      showErrorToast(T.dropJson);
      return;
    }
    readInto(fs.readTextFile(path), droppedFileName(path), null, T.dropReadFailed);
  });

  const close = () => {
    if (importing) return;
    reset();
    onClose();
  };

  const submit = async () => {
    if (workspaceId === null || workspaceId === undefined) {
      showErrorToast(T.noWorkspace);
      return;
    }
    const generation = generationRef.current;
    setBusy('preparing');
    try {
      const body = await prepareCollectionBody(content.source);
      if (generation !== generationRef.current) return;
      setBusy('sending');
      await importCollection.mutateAsync(body);
      // The refreshed tree is drawn first, in a task of its own: closing the
      // dialog in the same task would make one long block of the two.
      await new Promise((resolve) => setTimeout(resolve, 0));
    } catch (error) {
      setBusy(null);
      const message = formatApiError(error);
      setContent((current) => ({ ...current, error: message }));
      showErrorToast(message);
      return;
    }
    showSuccessToast(T.imported);
    reset();
    onClose();
  };

  const onZoneDrop = (event: DragEvent<HTMLElement>) => {
    event.preventDefault();
    setDragOver(false);
    takeFile(event.dataTransfer.files[0]);
  };

  const zoneState = dragOver ? 'drag' : content.fileName !== null ? 'loaded' : 'idle';
  const hasText = typeof content.source === 'string' ? content.source.trim() !== '' : !content.blankFile;
  const canImport = workspaceId !== null && workspaceId !== undefined && hasText && !importing;

  return (
    <Modal
      opened={isOpen}
      onClose={close}
      centered
      size="lg"
      radius="lg"
      closeOnEscape={!importing}
      closeOnClickOutside={!importing}
      withCloseButton={!importing}
      overlayProps={{ backgroundOpacity: 0.55, blur: 4 }}
      title={
        <Stack gap={4}>
          <Badge variant="light" size="sm" w="fit-content">
            {T.badge}
          </Badge>
          <Text component="span" fw={700} size="lg">
            {workspaceName ? `Into ${workspaceName}` : T.titleWithoutName}
          </Text>
          <Text size="xs" c="dimmed">
            {T.pathLine} <Code>workspace/</Code>
            <Code>{'{workspace}'}</Code>
            <Code>/import</Code>
          </Text>
        </Stack>
      }
    >
      <Stack gap="sm">
        <SegmentedControl
          fullWidth
          value={content.mode}
          onChange={(mode) => switchMode(mode as Mode)}
          data={[
            { value: 'file', label: T.uploadMode },
            { value: 'paste', label: T.pasteMode },
          ]}
        />
        {content.mode === 'file' ? (
          <>
            <input
              ref={fileInputRef}
              type="file"
              hidden
              accept=".json,application/json"
              data-testid="import-file-input"
              onChange={(event: ChangeEvent<HTMLInputElement>) => takeFile(event.target.files?.[0])}
            />
            <UnstyledButton
              className="vq-import-zone"
              data-state={zoneState}
              onClick={() => fileInputRef.current?.click()}
              onDragOver={(event) => {
                event.preventDefault();
                setDragOver(true);
              }}
              onDragLeave={() => setDragOver(false)}
              onDrop={onZoneDrop}
            >
              <Text fw={600}>{content.fileName !== null ? T.readyHeading : T.dropHeading}</Text>
              <Text size="xs" c="dimmed">
                {content.fileName !== null ? T.readyHint : T.dropHint}
              </Text>
            </UnstyledButton>
            {content.fileName !== null && (
              <Group justify="space-between" className="vq-import-file">
                <Text size="sm" truncate>
                  {content.fileName}
                  {content.sizeLabel !== null && (
                    <Text component="span" size="xs" c="dimmed" ml="xs">
                      {content.sizeLabel}
                    </Text>
                  )}
                </Text>
                <Button size="compact-xs" variant="subtle" color="gray" onClick={reset} disabled={importing}>
                  Remove
                </Button>
              </Group>
            )}
          </>
        ) : (
          <Textarea
            aria-label="Collection JSON"
            autosize
            minRows={8}
            maxRows={16}
            classNames={{ input: 'vq-import-paste' }}
            placeholder={T.pastePlaceholder}
            value={typeof content.source === 'string' ? content.source : ''}
            readOnly={typeof content.source !== 'string'}
            onChange={(event) => {
              const text = event.currentTarget.value;
              setContent((current) => ({ ...current, source: text, blankFile: false, error: null }));
            }}
          />
        )}
        <Text size="xs" c="dimmed">
          Supports <em>Zadarev v2.1</em> collections. OpenAPI and Insomnia formats are not supported.
        </Text>
        {busy !== null && (
          <Group gap="xs" role="status" className="vq-import-busy">
            <Loader size="xs" />
            <Text size="xs" c="dimmed">
              {T[busy]}
            </Text>
          </Group>
        )}
        {content.error !== null && (
          <div className="vq-import-error" role="alert">
            {content.error}
          </div>
        )}
        <Group justify="space-between" mt="xs">
          <Text size="xs" c="dimmed">
            {T.footerNote}
          </Text>
          <Group gap="sm">
            <Button variant="default" onClick={close} disabled={importing}>
              Cancel
            </Button>
            <Button onClick={() => void submit()} disabled={!canImport} loading={importing}>
              Import
            </Button>
          </Group>
        </Group>
      </Stack>
    </Modal>
  );
}
