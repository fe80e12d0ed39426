import type { ReactNode } from 'react';
import { StrokeIcon } from '../../kit';

function Icon({ children, size = 14 }: { children: ReactNode; size?: number }) {
  return (
    <StrokeIcon size={size}>
      {children}
    </StrokeIcon>
  );
}

export function PaperPlaneIcon() {
  return (
    <Icon>
      <path d="M22 2 11 13" />
      <path d="M22 2 15 22l-4-9-9-4z" />
    </Icon>
  );
}

export function DiskIcon() {
  return (
    <Icon>
      <path d="M19 21H5a2 2 0 0 1-2-2V5a2 2 0 0 1 2-2h11l5 5v11a2 2 0 0 1-2 2z" />
      <path d="M17 21v-8H7v8M7 3v5h8" />
    </Icon>
  );
}

export function ChevronDownIcon() {
  return (
    <Icon size={12}>
      <path d="m6 9 6 6 6-6" />
    </Icon>
  );
}
