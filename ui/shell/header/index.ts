// The workspace page's header and account menu.
export { AppHeader, type AppHeaderProps } from './AppHeader';
export { AccountMenu, OPEN_ONBOARDING_TOUR_EVENT, profileLines, profileErrorText, type AccountMenuProps } from './AccountMenu';
export { RealtimeChip } from './RealtimeChip';
export { realtimeChipOf, type RealtimeChipTone } from './realtimeChipModel';
