const LOGO_SRC = '/logo.png';

export interface BrandLogoProps {
  size?: number;
  showText?: boolean;
  title?: string;
  subtitle?: string;
  className?: string;
}

/** The logo with the product name (and an optional subtitle) beside it. */
export function BrandLogo({ size = 28, showText = true, title = 'Vorq', subtitle, className }: BrandLogoProps) {
  return (
    <span className={['vq-brand', className].filter(Boolean).join(' ')}>
      <img src={LOGO_SRC} width={size} height={size} alt={title} className="vq-brand__mark" />
      {showText && (
        <span className="vq-brand__text">
          <span className="vq-brand__title">{title}</span>
          {subtitle && <span className="vq-brand__subtitle">{subtitle}</span>}
        </span>
      )}
    </span>
  );
}

/** The logo image alone. */
export function LogoMark({ size = 28, className }: { size?: number; className?: string }) {
  return <img src={LOGO_SRC} width={size} height={size} alt="Vorq" className={className} />;
}
