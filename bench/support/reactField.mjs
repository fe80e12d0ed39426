// A floor for the keystroke benchmark: the least a React page does for a
// typed field whose text is drawn as a coloured copy. In the app's page
// saved without its script, the focused field is handed to a React root
// that renders the same markup (the copy behind the input, a coloured span
// for each `{{name}}`) from state, as a controlled input. The root is the
// field itself, so React's events cross no other component.
import { createElement as h, useState } from 'react';
import { flushSync } from 'react-dom';
import { createRoot } from 'react-dom/client';

function runsOf(text) {
  return text.split(/(\{\{[^{}]*\}\})/).filter((run) => run !== '');
}

function Field({ initial, inputClass, layerClass }) {
  const [text, setText] = useState(initial);
  return [
    h(
      'div',
      { key: 'layer', className: layerClass, 'aria-hidden': 'true' },
      h(
        'span',
        { className: 'vq-env-highlight-text' },
        runsOf(text).map((run, index) => h('span', { key: index, className: run.startsWith('{{') ? 'vq-env-ref-ok' : 'vq-env-ref-plain' }, run)),
      ),
    ),
    h('input', { key: 'input', className: inputClass, value: text, spellCheck: false, autoComplete: 'off', onChange: (event) => setText(event.currentTarget.value) }),
  ];
}

/** Replaces the focused field's insides with the React field, focused with the caret at the end. */
export function mountReactField() {
  const input = document.activeElement;
  const field = input?.closest('.vq-env-input');
  if (!field) return false;
  const layer = field.querySelector('.vq-env-highlight-layer');
  const props = { initial: input.value, inputClass: input.className, layerClass: layer?.className ?? '' };
  field.replaceChildren();
  const root = createRoot(field);
  flushSync(() => root.render(h(Field, props)));
  const mounted = field.querySelector('input');
  mounted?.focus();
  mounted?.setSelectionRange(mounted.value.length, mounted.value.length);
  return document.activeElement === mounted;
}
