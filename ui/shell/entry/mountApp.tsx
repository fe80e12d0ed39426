import { StrictMode } from 'react';
import { createRoot, hydrateRoot, type HydrationOptions, type Root } from 'react-dom/client';
import { BrowserRouter } from 'react-router';
import { AppContent } from './AppContent';
import { recordTypingBeforeTakeover } from './typingBeforeTakeover';

function app(onScreenShown?: () => void) {
  return (
    <StrictMode>
      <BrowserRouter>
        <AppContent onScreenShown={onScreenShown} />
      </BrowserRouter>
    </StrictMode>
  );
}

/**
 * Draws the app into `container`. When the page's start-up script has put
 * the build's sign-in screen there (only for a signed-out visitor at
 * "/login"), the app takes that markup over instead of drawing it again;
 * once it has, the root loses its `data-first-screen` mark and what was
 * typed meanwhile reaches the app.
 */
export function mountApp(container: HTMLElement, options?: Pick<HydrationOptions, 'onRecoverableError'>): Root {
  if (container.hasAttribute('data-first-screen')) {
    const typing = recordTypingBeforeTakeover(container);
    let takenOver = false;
    const onScreenShown = () => {
      if (takenOver) return;
      takenOver = true;
      container.removeAttribute('data-first-screen');
      typing.replay();
    };
    return hydrateRoot(container, app(onScreenShown), options);
  }
  const root = createRoot(container);
  root.render(app());
  return root;
}
