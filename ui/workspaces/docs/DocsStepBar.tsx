import { StrokeIcon } from '../../kit';
import { docsSteps, type DocsStep } from './docsGeneratorState';

const STEP_LABELS: Record<(typeof docsSteps)[number], string> = {
  select: 'Select Project',
  brand: 'Customize',
  preview: 'Preview',
};

/** The three steps; the current one and those before it can be clicked. */
export function DocsStepBar({ step, onGo }: { step: DocsStep; onGo: (step: DocsStep) => void }) {
  const current = docsSteps.indexOf(step as (typeof docsSteps)[number]);
  return (
    <ol className="vq-docs-steps" aria-label="Steps">
      {docsSteps.map((name, index) => {
        const done = index < current;
        const reachable = index <= current;
        return (
          <li key={name} className="vq-docs-step" data-state={done ? 'done' : index === current ? 'current' : 'later'}>
            <button type="button" disabled={!reachable} aria-current={index === current ? 'step' : undefined} onClick={() => onGo(name)}>
              <span className="vq-docs-step__number">
                {done ? (
                  <StrokeIcon size={14}>
                    <path d="M5 12l5 5 9-10" />
                  </StrokeIcon>
                ) : (
                  index + 1
                )}
              </span>
              <span>{STEP_LABELS[name]}</span>
            </button>
          </li>
        );
      })}
    </ol>
  );
}
