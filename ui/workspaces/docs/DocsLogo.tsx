import { imageDataUrlOrEmpty, logoLetter, type DocsConfig } from './docsConfig';

/** The document's logo as the preview and the done screen show it: the image, or a letter on the accent. */
export function DocsLogo({ config, accent, size }: { config: DocsConfig; accent: string; size: number }) {
  const image = imageDataUrlOrEmpty(config.logoFile);
  if (image !== '') return <img className="vq-docs-logo" src={image} width={size} height={size} alt="Logo" />;
  return (
    <span className="vq-docs-logo vq-docs-logo--letter" style={{ width: size, height: size, background: accent }}>
      {logoLetter(config.logoText, 'A')}
    </span>
  );
}
