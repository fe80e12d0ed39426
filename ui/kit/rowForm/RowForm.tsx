import type { ComponentPropsWithoutRef, FormEvent } from 'react';

const stay = (event: FormEvent) => event.preventDefault();

/**
 * A row of editable controls as a form of its own, which is never submitted.
 * After each text change Chromium's autofill reads every control of the
 * changed one's form, forcing style and layout for each; controls outside any
 * form count as one form spanning the whole page. A form per row keeps that
 * work to the row.
 */
export function RowForm(props: Omit<ComponentPropsWithoutRef<'form'>, 'onSubmit' | 'action'>) {
  return <form {...props} onSubmit={stay} />;
}
