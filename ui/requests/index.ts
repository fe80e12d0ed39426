// What other subsystems may use of request editing and execution.
export * from './model';
export {
  performHttpRequest,
  sendViaBackend,
  sendViaBrowser,
  normalizeResponseHeaders,
  makeStoredResponseInfo,
  formatErrorData,
  formatRequestError,
} from './transport';
export type { OutgoingRequest, ResponseInfo } from './transport';
