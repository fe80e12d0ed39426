export { ImportCollectionDialog, type ImportCollectionDialogProps } from './ImportCollectionDialog';
export { parseCollectionText } from './parseCollectionText';
export { bearerTokenOf, prepareCollectionForImport } from './prepareCollection';
