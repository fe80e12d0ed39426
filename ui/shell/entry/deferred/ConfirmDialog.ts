// One lazily loaded part per file: its chunk holds only what this part uses.
export { ConfirmDialog } from '../../../kit';
