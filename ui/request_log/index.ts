// What other subsystems may use of the request log.
export { fetchRequestLogs, clearRequestLogs, setRequestLogUser, type RequestLogEntry } from './requestLogCommands';
export { formatLogTimestamp, logTimezoneOptions } from './logTimestamp';
export { exportRequestLogs, buildRequestLogExport, requestLogExportFileName, type RequestLogExport } from './exportRequestLogs';
export { RequestLogViewer, REQUEST_LOG_VIEW_LIMIT } from './RequestLogViewer';
