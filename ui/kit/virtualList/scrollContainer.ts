// The element a list scrolls inside, and where the list starts in it: a list
// need not be the scrolling element itself, and may sit below other content.

/** The nearest ancestor that scrolls vertically; none when only the page itself scrolls. */
export function scrollContainerOf(element: Element): HTMLElement | null {
  for (let parent = element.parentElement; parent !== null && parent !== document.body; parent = parent.parentElement) {
    const { overflowY } = getComputedStyle(parent);
    if (overflowY === 'auto' || overflowY === 'scroll') return parent;
  }
  return null;
}

/** The list's top in the container's scrolled content. */
export function listTopIn(container: Element, list: Element): number {
  return list.getBoundingClientRect().top - container.getBoundingClientRect().top - container.clientTop + container.scrollTop;
}
