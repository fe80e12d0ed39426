import { Progress } from '@mantine/core';

export interface UpdateProgressBarProps {
  label: string;
  /** Percent, 0 to 100; ignored while indeterminate. */
  value: number;
  indeterminate: boolean;
  color: 'accent' | 'success';
  height: number;
  /** The track's shade: the kit's default, or the plain neutral of the signed-update dialog. */
  track: 'default' | 'neutral';
}

/** A thin bar with round ends; while indeterminate a short section sweeps across it. */
export function UpdateProgressBar({ label, value, indeterminate, color, height, track }: UpdateProgressBarProps) {
  return (
    <Progress.Root size={height} radius="xl" className={`vq-update-track vq-update-track--${track}${indeterminate ? ' vq-update-indeterminate' : ''}`}>
      <Progress.Section
        value={indeterminate ? 35 : value}
        color={color}
        aria-label={label}
        aria-valuenow={indeterminate ? undefined : value}
        data-indeterminate={indeterminate || undefined}
      />
    </Progress.Root>
  );
}
