import { ActionIcon, Menu } from '@mantine/core';
import { MonitorIcon, MoonIcon, SunIcon } from './icons';
import type { ThemePreference } from './themePreference';
import { useAppTheme } from './useAppTheme';

const CHOICES: { value: ThemePreference; label: string; Icon: typeof SunIcon }[] = [
  { value: 'light', label: 'Light', Icon: SunIcon },
  { value: 'dark', label: 'Dark', Icon: MoonIcon },
  { value: 'system', label: 'System', Icon: MonitorIcon },
];

/** The header's theme button: one circular icon that opens the three choices. */
export function ThemeMenu({ triggerClassName }: { triggerClassName?: string }) {
  const { preference, setPreference, resolvedTheme } = useAppTheme();
  const current = CHOICES.find((choice) => choice.value === preference)!;
  const TriggerIcon = preference === 'system' ? MonitorIcon : resolvedTheme === 'dark' ? MoonIcon : SunIcon;

  return (
    <Menu position="bottom-end" withinPortal>
      <Menu.Target>
        <ActionIcon
          radius="xl"
          variant="default"
          className={triggerClassName}
          aria-label={`Theme: ${current.label} (${resolvedTheme})`}
        >
          <TriggerIcon />
        </ActionIcon>
      </Menu.Target>
      <Menu.Dropdown>
        <Menu.RadioGroup value={preference} onChange={(value) => setPreference(value as ThemePreference)}>
          {CHOICES.map(({ value, label, Icon }) => (
            <Menu.RadioItem key={value} value={value} closeMenuOnClick rightSection={<Icon size={14} />}>
              {label}
            </Menu.RadioItem>
          ))}
        </Menu.RadioGroup>
      </Menu.Dropdown>
    </Menu>
  );
}
