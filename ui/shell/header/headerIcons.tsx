import { StrokeIcon, type IconProps } from '../../kit';

export function ZapIcon(props: IconProps) {
  return (
    <StrokeIcon {...props}>
      <path d="M13 2 3 14h9l-1 8 10-12h-9z" />
    </StrokeIcon>
  );
}

export function UserIcon(props: IconProps) {
  return (
    <StrokeIcon {...props}>
      <circle cx="12" cy="8" r="4" />
      <path d="M4 21v-1a7 7 0 0 1 16 0v1" />
    </StrokeIcon>
  );
}

export function SignalIcon(props: IconProps) {
  return (
    <StrokeIcon {...props}>
      <path d="M5 12.5a10 10 0 0 1 14 0M8.5 16a5 5 0 0 1 7 0" />
      <circle cx="12" cy="19.5" r="0.8" />
    </StrokeIcon>
  );
}
