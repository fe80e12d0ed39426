import type { KeyValueRow } from '../../model/types';
import { applyHeaderPreset, headerPresets } from './rowEdits';
import './tables.css';

export interface PresetHeadersProps {
  headers: readonly KeyValueRow[];
  onChange: (headers: KeyValueRow[]) => void;
}

/** Chips that set a common header with one click. */
export function PresetHeaders({ headers, onChange }: PresetHeadersProps) {
  return (
    <fieldset className="vq-presets">
      <legend>Preset headers</legend>
      <div className="vq-presets__chips">
        {headerPresets.map((preset) => (
          <button key={preset.id} type="button" className="vq-preset-chip" onClick={() => onChange(applyHeaderPreset(headers, preset))}>
            {preset.key}
          </button>
        ))}
      </div>
    </fieldset>
  );
}
