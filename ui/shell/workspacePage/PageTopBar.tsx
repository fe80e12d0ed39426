import { BrandLogo, ThemeMenu } from '../../kit';
import { ResponsePlacementToggle } from '../../responses';

/** The bar above the page: the brand and the page-wide view choices. */
export function PageTopBar() {
  return (
    <header className="vq-page-topbar">
      <BrandLogo size={26} />
      <div className="vq-page-topbar__actions">
        <ResponsePlacementToggle />
        <ThemeMenu />
      </div>
    </header>
  );
}
