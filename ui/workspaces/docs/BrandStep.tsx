import { Button, FileButton, Switch, Textarea, TextInput } from '@mantine/core';
import { accentOrDefault, docsAccentPresets, imageDataUrlOrEmpty, type DocsConfig } from './docsConfig';

export interface BrandStepProps {
  config: DocsConfig;
  onEdit: (patch: Partial<DocsConfig>) => void;
}

function readAsDataUrl(file: File): Promise<string> {
  return new Promise((resolve, reject) => {
    const reader = new FileReader();
    reader.onload = () => resolve(typeof reader.result === 'string' ? reader.result : '');
    reader.onerror = () => reject(reader.error);
    reader.readAsDataURL(file);
  });
}

export function BrandStep({ config, onEdit }: BrandStepProps) {
  const logo = imageDataUrlOrEmpty(config.logoFile);
  const pickLogo = (file: File | null) => {
    if (!file || !file.type.startsWith('image/')) return;
    readAsDataUrl(file).then(
      (logoFile) => onEdit({ logoFile }),
      () => {},
    );
  };
  return (
    <section className="vq-docs-panel">
      <h2>Customize Your Docs</h2>
      <p className="vq-docs-lead">Personalize the look and feel of your exported documentation.</p>
      <div className="vq-docs-form">
        <TextInput
          label="Project Name"
          description="Shown in the top bar and page title."
          placeholder="My API"
          value={config.projectName}
          onChange={(event) => onEdit({ projectName: event.currentTarget.value })}
        />
        <TextInput
          label="Tagline"
          description="Short subtitle under the project name."
          placeholder="REST API v1.0"
          value={config.tagline}
          onChange={(event) => onEdit({ tagline: event.currentTarget.value })}
        />
        <div className="vq-docs-field">
          <div className="vq-docs-field__label">Logo</div>
          <div className="vq-docs-field__hint">Upload an image file (PNG, SVG, JPG). Used in the topbar and footer.</div>
          <div className="vq-docs-logo-row">
            {logo !== '' ? (
              <div className="vq-docs-logo-preview">
                <img src={logo} alt="Logo preview" />
                <button type="button" className="vq-docs-logo-remove" aria-label="Remove logo" onClick={() => onEdit({ logoFile: '' })}>
                  ×
                </button>
              </div>
            ) : (
              <div className="vq-docs-logo-tile" aria-hidden="true">
                +
              </div>
            )}
            <div className="vq-docs-logo-side">
              <FileButton onChange={pickLogo} accept="image/*">
                {(props) => (
                  <Button size="xs" variant="default" {...props}>
                    {logo !== '' ? 'Change logo' : 'Upload logo'}
                  </Button>
                )}
              </FileButton>
              <span className="vq-docs-field__hint">
                {logo !== ''
                  ? 'Image will be embedded as base64 in the exported file.'
                  : 'Optional. If empty, the first letter of project name is used.'}
              </span>
              {logo === '' && (
                <TextInput
                  aria-label="Logo letter"
                  className="vq-docs-logo-letter"
                  maxLength={3}
                  placeholder="V"
                  value={config.logoText}
                  onChange={(event) => onEdit({ logoText: event.currentTarget.value })}
                />
              )}
            </div>
          </div>
        </div>
        <div className="vq-docs-field">
          <div className="vq-docs-field__label">Accent Color</div>
          <div className="vq-docs-swatches">
            <input
              type="color"
              aria-label="Accent colour"
              value={accentOrDefault(config.accentColor)}
              onChange={(event) => onEdit({ accentColor: event.currentTarget.value })}
            />
            {docsAccentPresets.map((color) => (
              <button
                key={color}
                type="button"
                className="vq-docs-swatch"
                style={{ background: color }}
                aria-label={`Accent ${color}`}
                aria-pressed={config.accentColor.toLowerCase() === color}
                onClick={() => onEdit({ accentColor: color })}
              />
            ))}
          </div>
        </div>
        <TextInput
          label="Base URL Override"
          description="Replace environment variable URLs with this base URL."
          placeholder="https://api.example.com/v1"
          value={config.baseUrl}
          onChange={(event) => onEdit({ baseUrl: event.currentTarget.value })}
        />
        <TextInput
          label="Hero Title"
          description="Large heading on the landing page."
          placeholder="The API docs your team deserves"
          value={config.heroTitle}
          onChange={(event) => onEdit({ heroTitle: event.currentTarget.value })}
        />
        <Textarea
          label="Hero Description"
          description="Subtitle paragraph under the hero title."
          placeholder="Interactive documentation from your API collection."
          autosize
          minRows={2}
          value={config.heroDescription}
          onChange={(event) => onEdit({ heroDescription: event.currentTarget.value })}
        />
        <div className="vq-docs-field">
          <div className="vq-docs-field__label">Page Sections</div>
          <Switch label="Auth Info" checked={config.showAuth} onChange={(event) => onEdit({ showAuth: event.currentTarget.checked })} />
        </div>
      </div>
    </section>
  );
}
