export { AutoRequestRunner, type AutoRequestRunnerProps } from './AutoRequestRunner';
