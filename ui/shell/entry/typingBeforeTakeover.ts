/**
 * Text typed into the drawn screen's fields before the app's code took it
 * over. Taking over sets each field back to the app's state, so the typing
 * is kept here and then replayed as input the app handles like any other.
 */
export function recordTypingBeforeTakeover(container: HTMLElement): { replay(): void } {
  const typed = new Map<HTMLInputElement, string>();
  const remember = (input: HTMLInputElement) => {
    if (input.value !== input.defaultValue) typed.set(input, input.value);
  };
  container.querySelectorAll('input').forEach(remember);
  const onInput = (event: Event) => {
    if (event.target instanceof HTMLInputElement) remember(event.target);
  };
  container.addEventListener('input', onInput, true);

  return {
    replay() {
      container.removeEventListener('input', onInput, true);
      // Taking over left the app believing each field holds the typed text
      // while its state is still empty. Clearing the field through its own
      // property tells the app so; the text then comes back through the
      // prototype's setter, which the app sees as a change, like a keystroke.
      const setValue = Object.getOwnPropertyDescriptor(HTMLInputElement.prototype, 'value')!.set!;
      for (const [input, value] of typed) {
        if (!input.isConnected) continue;
        input.value = input.defaultValue;
        setValue.call(input, value);
        input.dispatchEvent(new Event('input', { bubbles: true }));
      }
      typed.clear();
    },
  };
}
