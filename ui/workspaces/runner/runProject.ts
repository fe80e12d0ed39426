/**
 * One run over a project's rows: strictly one request after the other, each
 * answer saved as an example before the next request goes out.
 */
import { fromServerRequest, toExamplePayload, type StoredResponseInfo, type Variable } from '../../requests';
import { idleRow, targetSummary, type AutoRequestResult } from './runHistory';
import type { AutoRequestTarget } from './runTargets';
import { RUN_MESSAGES, sendTarget, type TargetSender } from './sendTarget';

export interface RunServices {
  sender: TargetSender;
  createExample(requestId: number, payload: Record<string, unknown>): Promise<unknown>;
  /** Whether Stop was pressed (or the dialog closed) since the run started. */
  isStopped(): boolean;
  /** Every change of the rows, the whole list each time. */
  onRows(rows: AutoRequestResult[]): void;
  now(): number;
}

/** "name — code": how each saved answer is named among its request's examples. */
export function exampleName(requestName: string, statusCode: number): string {
  return `${requestName} \u2014 ${statusCode}`;
}

export function examplePayload(target: AutoRequestTarget, response: StoredResponseInfo): Record<string, unknown> {
  return {
    ...toExamplePayload(fromServerRequest(target.request), response),
    name: exampleName(targetSummary(target).name, response.status),
  };
}

export async function runProject(
  targets: readonly AutoRequestTarget[],
  variables: readonly Variable[],
  services: RunServices,
): Promise<AutoRequestResult[]> {
  let rows = targets.map(idleRow);
  const set = (index: number, row: AutoRequestResult) => {
    rows = rows.with(index, row);
    services.onRows(rows);
  };
  services.onRows(rows);
  for (const [index, target] of targets.entries()) {
    if (services.isStopped()) {
      set(index, { ...idleRow(target), status: 'skipped', message: RUN_MESSAGES.cancelled });
      continue;
    }
    set(index, { ...idleRow(target), status: 'running' });
    const started = services.now();
    const outcome = await sendTarget(target.request, variables, services.sender);
    const measured = services.now() - started;
    if (!outcome.ok) {
      set(index, { target, status: 'error', statusCode: null, message: outcome.message, durationMs: measured });
      continue;
    }
    const response = outcome.response.timeMs === 0 ? { ...outcome.response, timeMs: measured } : outcome.response;
    const done: AutoRequestResult = {
      target,
      status: 'success',
      statusCode: response.status,
      message: response.statusText,
      durationMs: response.timeMs,
    };
    set(index, done);
    try {
      await services.createExample(target.requestId, examplePayload(target, response));
    } catch {
      set(index, { ...done, message: RUN_MESSAGES.exampleSaveFailed });
    }
  }
  return rows;
}
