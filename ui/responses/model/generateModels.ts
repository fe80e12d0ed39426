import { InputData, jsonInputForTargetLanguage, quicktype } from 'quicktype-core';
import { modelLanguage } from './keywordSafeTargets';
import type { ModelTargetId, NamedSample } from './modelSamples';

export interface ModelJob {
  target: ModelTargetId;
  samples: NamedSample[];
}

const rendererOptions = { 'just-types': 'true', 'prefer-unions': 'true', 'nice-property-names': 'true' };

/** Type declarations for the samples in one target language. */
export async function generateModels({ target, samples }: ModelJob): Promise<string> {
  const lang = modelLanguage(target);
  const input = jsonInputForTargetLanguage(lang);
  for (const { name, sample } of samples) await input.addSource({ name, samples: [sample] });
  const inputData = new InputData();
  inputData.addInput(input);
  const result = await quicktype({ inputData, lang, rendererOptions });
  return result.lines.join('\n');
}
