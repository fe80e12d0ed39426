import { ActionIcon, Button, Divider, Popover, Skeleton } from '@mantine/core';
import { useState, type ReactNode } from 'react';
import { signOut, useMemberInfo, type MemberProfile } from '../../workspaces';
import { confirmSignOutWithUnsavedTabs } from '../entry/CloseGuard';
import { SettingsDialog } from '../settings';
import { UserIcon } from './headerIcons';

export const OPEN_ONBOARDING_TOUR_EVENT = 'vorq-open-onboarding-tour';

/** The name line and the optional mobile line of a profile. */
export function profileLines(profile: Pick<MemberProfile, 'name' | 'mobile'>): { name: string; mobile: string | null } {
  const name = profile.name?.trim() ? profile.name : null;
  return {
    name: name ?? (profile.mobile || 'Account'),
    mobile: name && profile.mobile ? profile.mobile : null,
  };
}

export function profileErrorText(error: unknown): string {
  return error instanceof Error ? error.message : 'Could not load profile';
}

export interface AccountMenuProps {
  /** The update check button, given the function that closes the menu when a check starts. */
  renderUpdateCheck?: (onCheckStart: () => void) => ReactNode;
}

export function AccountMenu({ renderUpdateCheck }: AccountMenuProps) {
  const [open, setOpen] = useState(false);
  const [settingsOpen, setSettingsOpen] = useState(false);
  const profile = useMemberInfo();
  const close = () => setOpen(false);
  // Signing out reloads the page: unsaved tabs are asked about first, as on closing.
  const logOut = async () => {
    close();
    if (await confirmSignOutWithUnsavedTabs()) signOut();
  };

  return (
    <>
      <Popover trapFocus opened={open} onChange={setOpen} position="bottom-end" width={260} withinPortal withOverlay overlayProps={{ backgroundOpacity: 0 }}>
        <Popover.Target>
          <ActionIcon
            radius="xl"
            variant="default"
            className="vq-header-action-btn"
            aria-label="Account"
            data-tour="account-menu"
            onClick={() => setOpen((value) => !value)}
          >
            <UserIcon />
          </ActionIcon>
        </Popover.Target>
        <Popover.Dropdown className="vq-account" aria-label="Account menu">
          <p className="vq-account__label">Account</p>
          {profile.isPending ? (
            <Skeleton height={32} />
          ) : profile.isError ? (
            <div className="vq-account__error">
              <p>{profileErrorText(profile.error)}</p>
              <Button size="xs" variant="default" onClick={() => void profile.refetch()}>
                Retry
              </Button>
            </div>
          ) : (
            <ProfileBlock profile={profile.data} />
          )}
          <Divider my={8} />
          <div className="vq-account__buttons">
            <Button
              variant="subtle"
              color="gray"
              justify="flex-start"
              onClick={() => {
                close();
                setSettingsOpen(true);
              }}
            >
              Settings
            </Button>
            {renderUpdateCheck?.(close)}
            <Button variant="subtle" color="danger" justify="flex-start" onClick={() => void logOut()}>
              Log out
            </Button>
          </div>
        </Popover.Dropdown>
      </Popover>
      <SettingsDialog
        isOpen={settingsOpen}
        onClose={() => setSettingsOpen(false)}
        onStartOnboarding={() => window.dispatchEvent(new Event(OPEN_ONBOARDING_TOUR_EVENT))}
      />
    </>
  );
}

function ProfileBlock({ profile }: { profile: MemberProfile }) {
  const { name, mobile } = profileLines(profile);
  return (
    <div className="vq-account__profile">
      <p className="vq-account__name">{name}</p>
      {mobile && <p className="vq-account__detail">{mobile}</p>}
      {profile.email && <p className="vq-account__detail">{profile.email}</p>}
    </div>
  );
}
