import { InputData, jsonInputForTargetLanguage, quicktype } from 'quicktype-core';
import { modelLanguage } from './keywordSafeTargets';
import { prepareSample, type ModelSourceText, type ModelTargetId, type NamedSample } from './modelSamples';

export interface ModelJob {
  target: ModelTargetId;
  sources: ModelSourceText[];
}

const rendererOptions = { 'just-types': 'true', 'prefer-unions': 'true', 'nice-property-names': 'true' };

/** Type declarations for the samples in one target language. */
export async function writeModels(target: ModelTargetId, samples: NamedSample[]): Promise<string> {
  const lang = modelLanguage(target);
  const input = jsonInputForTargetLanguage(lang);
  for (const { name, sample } of samples) await input.addSource({ name, samples: [sample] });
  const inputData = new InputData();
  inputData.addInput(input);
  const result = await quicktype({ inputData, lang, rendererOptions });
  return result.lines.join('\n');
}

/** Type declarations for the bodies that hold JSON, or null when none does. */
export async function generateModels({ target, sources }: ModelJob): Promise<string | null> {
  const samples: NamedSample[] = [];
  for (const { name, kind, text } of sources) {
    const sample = prepareSample(kind, text);
    if (sample !== null) samples.push({ name, sample });
  }
  return samples.length === 0 ? null : writeModels(target, samples);
}
