// What other subsystems may use of the request log.
export { fetchRequestLogs, clearRequestLogs, setRequestLogUser, type RequestLogEntry } from './requestLogCommands';
