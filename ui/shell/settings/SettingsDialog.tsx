import { Button, Modal, ScrollArea, Select, Switch, Tabs, UnstyledButton } from '@mantine/core';
import { useEffect, useRef, useState } from 'react';
import { useAppSettingsStore, useAppTheme } from '../../kit';
import { logTimezoneOptions, RequestLogViewer } from '../../request_log';
import { ThemePreview, THEME_CHOICES } from './themeChoices';
import './settings.css';

/** The pause between closing the dialog and starting the tour, so the tour measures a settled page. */
export const ONBOARDING_START_DELAY_MS = 160;

export interface SettingsDialogProps {
  isOpen: boolean;
  onClose(): void;
  onStartOnboarding?: () => void;
}

type SettingsTab = 'appearance' | 'network' | 'logs' | 'help';

export function SettingsDialog({ isOpen, onClose, onStartOnboarding }: SettingsDialogProps) {
  const [tab, setTab] = useState<SettingsTab>('appearance');
  const tourTimer = useRef<ReturnType<typeof setTimeout> | null>(null);

  useEffect(() => {
    if (isOpen) setTab('appearance');
  }, [isOpen]);

  useEffect(() => () => {
    if (tourTimer.current !== null) clearTimeout(tourTimer.current);
  }, []);

  const startOnboarding = () => {
    onClose();
    if (!onStartOnboarding) return;
    tourTimer.current = setTimeout(() => {
      tourTimer.current = null;
      onStartOnboarding();
    }, ONBOARDING_START_DELAY_MS);
  };

  return (
    <Modal opened={isOpen} onClose={onClose} title="Settings" size="xl" centered scrollAreaComponent={ScrollArea.Autosize}>
      <Tabs value={tab} onChange={(value) => value && setTab(value as SettingsTab)} keepMounted={false}>
        <Tabs.List aria-label="Settings sections">
          <Tabs.Tab value="appearance">Appearance</Tabs.Tab>
          <Tabs.Tab value="network">Network</Tabs.Tab>
          <Tabs.Tab value="logs">Request logs</Tabs.Tab>
          <Tabs.Tab value="help">Help</Tabs.Tab>
        </Tabs.List>
        <Tabs.Panel value="appearance" pt="md">
          <AppearancePanel />
        </Tabs.Panel>
        <Tabs.Panel value="network" pt="md">
          <NetworkPanel />
        </Tabs.Panel>
        <Tabs.Panel value="logs" pt="md">
          <LogsPanel />
        </Tabs.Panel>
        <Tabs.Panel value="help" pt="md">
          <HelpPanel onStartOnboarding={startOnboarding} />
        </Tabs.Panel>
      </Tabs>
    </Modal>
  );
}

function AppearancePanel() {
  const { preference, setPreference, resolvedTheme } = useAppTheme();
  const current = preference === 'system' ? `System (${resolvedTheme})` : preference === 'dark' ? 'Dark' : 'Light';
  return (
    <div>
      <h3 className="vq-settings__heading">Appearance</h3>
      <p className="vq-settings__line">
        Currently using <strong>{current}</strong>.
      </p>
      <div className="vq-settings__themes">
        {THEME_CHOICES.map(({ id, label, description, Icon, palette }) => (
          <UnstyledButton
            key={id}
            className="vq-settings__theme"
            data-selected={preference === id || undefined}
            aria-pressed={preference === id}
            onClick={() => setPreference(id)}
          >
            <ThemePreview palette={palette} />
            <span className="vq-settings__theme-text">
              <span className="vq-settings__theme-label">
                <Icon size={14} /> {label}
              </span>
              <span className="vq-settings__muted">{description}</span>
            </span>
          </UnstyledButton>
        ))}
      </div>
    </div>
  );
}

function NetworkPanel() {
  const settings = useAppSettingsStore();
  return (
    <div className="vq-settings__rows">
      <SwitchRow
        title="System proxy — requests"
        description="Route Send and Auto request HTTP traffic through OS proxy settings. Off by default for faster requests."
        label="Use system proxy for requests"
        checked={settings.useSystemProxyForRequests}
        onChange={settings.setUseSystemProxyForRequests}
      />
      <SwitchRow
        title="System proxy — app"
        description="Route the app's own API calls (such as sign-in and workspaces) through OS proxy settings. Off by default."
        label="Use system proxy for app"
        checked={settings.useSystemProxyForApp}
        onChange={settings.setUseSystemProxyForApp}
      />
    </div>
  );
}

interface SwitchRowProps {
  title: string;
  description: string;
  label: string;
  checked: boolean;
  onChange(value: boolean): void;
}

function SwitchRow({ title, description, label, checked, onChange }: SwitchRowProps) {
  return (
    <div className="vq-settings__row">
      <div>
        <p className="vq-settings__row-title">{title}</p>
        <p className="vq-settings__muted">{description}</p>
      </div>
      <Switch aria-label={label} checked={checked} onChange={(event) => onChange(event.currentTarget.checked)} />
    </div>
  );
}

const TIMEZONE_DATA = logTimezoneOptions.map(({ key, label }) => ({ value: key, label }));

function LogsPanel() {
  const logTimezone = useAppSettingsStore((state) => state.logTimezone);
  const setLogTimezone = useAppSettingsStore((state) => state.setLogTimezone);
  const known = TIMEZONE_DATA.some((option) => option.value === logTimezone);
  return (
    <div className="vq-settings__rows">
      <Select
        label="Display timezone"
        aria-label="Log timezone"
        data={TIMEZONE_DATA}
        value={known ? logTimezone : null}
        allowDeselect={false}
        onChange={(value) => value && setLogTimezone(value)}
        comboboxProps={{ withinPortal: true }}
      />
      <RequestLogViewer />
    </div>
  );
}

const SETUP_STEPS = [
  '1) Create or switch to a workspace from top-left workspace switcher.',
  '2) Click + in sidebar header to create your first project.',
  '3) Open project menu and create a folder.',
  '4) Open folder menu and create a request.',
  '5) Set URL/method in request bar and press Send.',
];

function HelpPanel({ onStartOnboarding }: { onStartOnboarding(): void }) {
  return (
    <div className="vq-settings__rows">
      <section className="vq-settings__card">
        <p className="vq-settings__row-title">Quick onboarding tour</p>
        <p className="vq-settings__muted">Guided walkthrough for workspace, project tree, folder, request, and sending.</p>
        <Button mt="sm" onClick={onStartOnboarding}>
          Start onboarding
        </Button>
      </section>
      <section className="vq-settings__card">
        <p className="vq-settings__row-title">First-time setup flow</p>
        {SETUP_STEPS.map((step) => (
          <p key={step} className="vq-settings__muted">
            {step}
          </p>
        ))}
      </section>
    </div>
  );
}
