// The settings dialog.
export { SettingsDialog, ONBOARDING_START_DELAY_MS, type SettingsDialogProps } from './SettingsDialog';
