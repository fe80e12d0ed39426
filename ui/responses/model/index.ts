export { ModelGenerator, type ModelGeneratorProps } from './ModelGenerator';
export { modelTargets, defaultTypeName, type ModelRequestInput, type ModelTargetId } from './modelSamples';
export { CopyGlyph } from './CopyGlyph';
