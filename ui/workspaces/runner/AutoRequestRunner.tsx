import { Badge, Button, Group, Modal, Progress, Select, Stack, Text } from '@mantine/core';
import { memo, useCallback, useEffect, useMemo, useRef, useState } from 'react';
import { showSuccessToast, useAppSettingsStore } from '../../kit';
import { methodClassName, performHttpRequest } from '../../requests';
import { readDisabledEnvironments } from '../environments/disabledEnvironments';
import { useCreateExample } from '../mutations/exampleMutations';
import type { EntityId, Workspace } from '../service/records';
import { completedCount, progressPercent, readHistory, rowsFromHistory, targetSummary, writeHistory, type AutoRequestResult } from './runHistory';
import { runProject } from './runProject';
import { keepOrFirstProject, projectTargets } from './runTargets';
import { projectRunVariables } from './runVariables';
import { RUN_MESSAGES, sendTimeLimit, type TargetSender } from './sendTarget';
import './autoRequestRunner.css';

export interface AutoRequestRunnerProps {
  isOpen: boolean;
  /** The cached tree of the workspace, or null while it loads. */
  workspace: Workspace | null | undefined;
  workspaceId: EntityId | null | undefined;
  onClose(): void;
}

function statusChipText(row: AutoRequestResult): string {
  switch (row.status) {
    case 'running':
      return 'running';
    case 'success':
      return row.statusCode === null ? 'OK' : String(row.statusCode);
    case 'error':
      return 'failed';
    case 'skipped':
      return 'skipped';
    case 'idle':
      return 'idle';
  }
}

const RunRow = memo(function RunRow({ row }: { row: AutoRequestResult }) {
  const { name, method, url } = targetSummary(row.target);
  return (
    <li className="vq-run-row" data-status={row.status}>
      <span className={`vq-run-method ${methodClassName(method)}`}>{method}</span>
      <div className="vq-run-main">
        <span className="vq-run-name">{name}</span>
        <span className="vq-run-url">{url === '' ? 'No URL' : url}</span>
        {row.message !== null && row.message !== '' && <span className="vq-run-message">{row.message}</span>}
      </div>
      <span className="vq-run-chip" data-status={row.status}>
        {statusChipText(row)}
      </span>
      {row.durationMs !== null && <span className="vq-run-duration">{Math.round(row.durationMs)} ms</span>}
    </li>
  );
});

const RowList = memo(function RowList({ rows }: { rows: readonly AutoRequestResult[] }) {
  if (rows.length === 0) {
    return (
      <Text size="sm" c="dimmed" className="vq-run-empty">
        No requests in this project.
      </Text>
    );
  }
  return (
    <ul className="vq-run-list" aria-label="Requests">
      {rows.map((row) => (
        <RunRow key={row.target.requestId} row={row} />
      ))}
    </ul>
  );
});

interface ProjectChoice {
  value: string;
  label: string;
}

interface ProjectPickerProps {
  choices: ProjectChoice[];
  value: string | null;
  disabled: boolean;
  onPick(value: string): void;
}

const sameChoices = (a: ProjectChoice[], b: ProjectChoice[]) =>
  a.length === b.length && a.every((choice, index) => choice.value === b[index]!.value && choice.label === b[index]!.label);

/** Every example a run saves patches the tree; the picker is drawn again only when a project changed. */
const ProjectPicker = memo(
  function ProjectPicker({ choices, value, disabled, onPick }: ProjectPickerProps) {
    return (
      <Select
        label="Project"
        data={choices}
        value={value}
        onChange={(picked) => picked !== null && onPick(picked)}
        allowDeselect={false}
        disabled={disabled}
        comboboxProps={{ withinPortal: true }}
      />
    );
  },
  (before, after) =>
    before.value === after.value &&
    before.disabled === after.disabled &&
    before.onPick === after.onPick &&
    sameChoices(before.choices, after.choices),
);

const dialogTitle = (
  <Stack gap={4}>
    <Badge variant="light" size="sm" w="fit-content">
      Auto Request
    </Badge>
    <Text component="span" fw={700} size="lg">
      Run project endpoints
    </Text>
    <Text size="xs" c="dimmed">
      Pick a project, run all requests, keep previous results, and save responses as examples.
    </Text>
  </Stack>
);

/**
 * Sends every request of one project in tree order, shows each result as it
 * comes, keeps the last results on the device and saves every answer as an
 * example of its request.
 */
export function AutoRequestRunner({ isOpen, workspace, workspaceId, onClose }: AutoRequestRunnerProps) {
  const [pickedId, setPickedId] = useState<EntityId | null>(null);
  const [rows, setRows] = useState<AutoRequestResult[]>([]);
  const [running, setRunning] = useState(false);
  const stopRef = useRef(false);
  const { mutateAsync: createExample } = useCreateExample(workspaceId);
  const useSystemProxy = useAppSettingsStore((state) => state.useSystemProxyForRequests);

  useEffect(() => {
    if (isOpen && workspace) setPickedId((picked) => keepOrFirstProject(workspace, picked));
  }, [isOpen, workspace]);

  const targets = useMemo(() => projectTargets(workspace, pickedId), [workspace, pickedId]);

  const choices = useMemo(
    () => (workspace?.projects ?? []).map((project) => ({ value: String(project.id), label: project.name })),
    [workspace],
  );
  const workspaceRef = useRef(workspace);
  workspaceRef.current = workspace;
  const pickProject = useCallback((value: string) => {
    const project = workspaceRef.current?.projects.find((candidate) => String(candidate.id) === value);
    if (project) setPickedId(project.id);
  }, []);

  useEffect(() => {
    if (!isOpen || running) return;
    if (pickedId === null) {
      setRows([]);
      return;
    }
    const history = workspaceId === null || workspaceId === undefined ? [] : readHistory(localStorage, workspaceId, pickedId);
    setRows(rowsFromHistory(targets, history));
  }, [isOpen, running, pickedId, targets, workspaceId]);

  const runAll = async () => {
    if (!workspace || pickedId === null || targets.length === 0 || running) return;
    const projectId = pickedId;
    const wsId = workspaceId;
    stopRef.current = false;
    setRunning(true);
    const sender: TargetSender = {
      perform: performHttpRequest,
      timeLimit: sendTimeLimit,
      useSystemProxy,
    };
    try {
      await runProject(targets, projectRunVariables(workspace, wsId, projectId, readDisabledEnvironments()), {
        sender,
        createExample: (requestId, payload) => createExample({ requestId, payload }),
        isStopped: () => stopRef.current,
        onRows: (next) => {
          setRows(next);
          if (wsId !== null && wsId !== undefined) writeHistory(localStorage, wsId, projectId, next);
        },
        now: () => performance.now(),
      });
      showSuccessToast(RUN_MESSAGES.finished);
    } finally {
      setRunning(false);
    }
  };

  const close = () => {
    stopRef.current = true;
    onClose();
  };

  const total = rows.length > 0 ? rows.length : targets.length;
  const completed = completedCount(rows);
  const percent = progressPercent(completed, rows.length);

  return (
    <Modal
      opened={isOpen}
      onClose={close}
      centered
      size="xl"
      radius="lg"
      overlayProps={{ backgroundOpacity: 0.55 }}
      classNames={{ body: 'vq-run-body' }}
      title={dialogTitle}
    >
      <Stack gap="sm">
        <ProjectPicker choices={choices} value={pickedId === null ? null : String(pickedId)} disabled={running} onPick={pickProject} />
        <Group justify="space-between" gap="xs">
          <Text size="sm">
            {completed}/{total} completed
          </Text>
          <Text size="sm" c="dimmed">
            {percent}%
          </Text>
        </Group>
        <Progress value={percent} color={running ? undefined : 'green'} aria-label="Auto request progress" />
        <div className="vq-run-scroll">
          <RowList rows={rows} />
        </div>
        <Group justify="flex-end" gap="sm" mt="xs">
          <Button variant="default" onClick={() => (stopRef.current = true)} disabled={!running}>
            Stop
          </Button>
          <Button onClick={() => void runAll()} disabled={running || targets.length === 0}>
            {running ? 'Running…' : 'Run all'}
          </Button>
        </Group>
      </Stack>
    </Modal>
  );
}
