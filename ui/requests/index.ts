// What other subsystems may use of request editing and execution.
export * from './model';
