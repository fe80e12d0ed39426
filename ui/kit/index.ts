// What the other subsystems may use of the application shell's foundation.

export { useAppSettingsStore, getAppSettings, defaultAppSettings, APP_SETTINGS_STORAGE_KEY } from './settings/appSettingsStore';
export type { AppSettings, AppSettingsActions, AppSettingsState } from './settings/appSettingsStore';

export {
  JsoncUtils,
  compactJson,
  compactJsonKeepComments,
  hasJsonComments,
  jsonEqual,
  keepCommentedJson,
  parseJsonc,
  parseJsonLenient,
  prettyJson,
  prettyJsonKeepComments,
  stripJsonComments,
} from './jsonc/JsoncUtils';

export { applyStoredTheme, storeThemePreference, THEME_STORAGE_KEY } from './theme/themePreference';
export type { ResolvedTheme, ThemePreference } from './theme/themePreference';
export { ThemeProvider } from './theme/ThemeProvider';
export { TOAST_DURATION_MS } from './theme/ToastHost';
export { useAppTheme } from './theme/useAppTheme';
export type { AppThemeValue } from './theme/useAppTheme';
export { ThemeMenu } from './theme/ThemeMenu';
export { BrandLogo, LogoMark } from './theme/BrandLogo';
export type { BrandLogoProps } from './theme/BrandLogo';
export { CheckCircleIcon, MonitorIcon, MoonIcon, PanelBottomIcon, PanelRightIcon, StrokeIcon, SunIcon } from './theme/icons';
export type { IconProps } from './theme/icons';
export { showErrorToast, showSuccessToast } from './feedback/toast';
export { clearSelectionAndBlur } from './focus/clearSelectionAndBlur';

export {
  deleteKeyLabel,
  isApplePlatform,
  isCopyShortcut,
  isCutShortcut,
  isDeleteShortcut,
  isEditableOrDialogTarget,
  isEditableTarget,
  isEnterKey,
  isInDialogOrCodeEditor,
  isPasteShortcut,
  isPrimaryModifier,
  isRedoShortcut,
  isSaveShortcut,
  isSendShortcut,
  isUndoShortcut,
  joinShortcutKeys,
  modifierKeyLabel,
} from './shortcuts/shortcuts';

export { isNativeUpdaterEnabled, openExternalUrl, revealInFolder, saveHtmlFile, saveJsonFile } from './desktop/desktopFunctions';
export type { SaveResult } from './desktop/desktopFunctions';
export { FileNotSavedError, showFileNotSaved } from './desktop/fileNotSaved';
export { ExportSuccessModal } from './desktop/ExportSuccessModal';
export type { ExportSuccessModalProps } from './desktop/ExportSuccessModal';

export { ConfirmDialog } from './dialogs/ConfirmDialog';
export type { ConfirmDialogProps } from './dialogs/ConfirmDialog';
export { NamePromptDialog } from './dialogs/NamePromptDialog';
export type { NamePromptDialogProps } from './dialogs/NamePromptDialog';
export { UnsavedChangesDialog } from './dialogs/UnsavedChangesDialog';
export type { UnsavedChangesDialogProps } from './dialogs/UnsavedChangesDialog';

export { AppContextMenuProvider } from './contextMenu/AppContextMenuProvider';
export { ContextMenuTrigger } from './contextMenu/ContextMenuTrigger';
export type { ContextMenuTriggerProps } from './contextMenu/ContextMenuTrigger';
export { useAppContextMenu } from './contextMenu/useAppContextMenu';
export type { AppContextMenuApi } from './contextMenu/useAppContextMenu';
export { clampMenuPosition, matchesShortcutLabel } from './contextMenu/contextMenuModel';
export type { ContextMenuAction, ContextMenuItem } from './contextMenu/contextMenuModel';

export { usePanelSize } from './panes/usePanelSize';
export { ResizablePanel } from './panes/ResizablePanel';
export type { ResizablePanelProps } from './panes/ResizablePanel';
export { EditorResponseSplit } from './panes/EditorResponseSplit';
export type { EditorResponseSplitProps } from './panes/EditorResponseSplit';
export { SplitDivider } from './panes/SplitDivider';
export type { SplitDividerProps } from './panes/SplitDivider';
export type { SplitDirection } from './panes/useDividerDrag';
export { prettyJsonStrict, prettyJsonStrictPieces, isStrictJson } from './jsonc/prettyJsonStrict';
export { PiecedText, type EditorText } from './text/piecedText';

export {
  CodeEditor,
  CODE_EDITOR_READY_MARK,
  CODE_EDITOR_REQUESTED_MARK,
  configureCodeEditorLoader,
  editorKeyAction,
  buildEditorTheme,
  EDITOR_THEME,
  isLargeText,
  largeTextOptions,
} from './codeEditor';
export type {
  CodeEditorProps,
  EditorKeyAction,
  EditorShortcutHandlers,
  MonacoNamespace,
  StandaloneEditor,
} from './codeEditor';

export { VirtualList } from './virtualList/VirtualList';
export type { VirtualListHandle, VirtualListProps } from './virtualList/VirtualList';
export { RowForm } from './rowForm/RowForm';
