// The generator renames a JSON key that is a keyword of the target language
// ("type" becomes root_type in Rust), but its keyword lists miss a few: a key
// named await gave `pub await: bool`, which does not compile. These targets
// add what is missing, so such keys are renamed the way the others are.
import {
  getOptionValues,
  RustRenderer,
  RustTargetLanguage,
  rustOptions,
  SwiftRenderer,
  SwiftTargetLanguage,
  swiftOptions,
  type RenderContext,
  type TargetLanguage,
} from 'quicktype-core';
import type { ModelTargetId } from './modelSamples';

/** Reserved since the 2018 edition (await, try) and the 2024 edition (gen). */
const rustKeywords = ['await', 'try', 'gen'];

/** A declaration keyword, reserved like class or func. */
const swiftKeywords = ['precedencegroup'];

class KeywordSafeRustRenderer extends RustRenderer {
  protected override forbiddenNamesForGlobalNamespace(): readonly string[] {
    return [...super.forbiddenNamesForGlobalNamespace(), ...rustKeywords];
  }
}

class KeywordSafeRust extends RustTargetLanguage {
  protected override makeRenderer(renderContext: RenderContext, optionValues: Record<string, unknown>): RustRenderer {
    return new KeywordSafeRustRenderer(this, renderContext, getOptionValues(rustOptions, optionValues));
  }
}

class KeywordSafeSwiftRenderer extends SwiftRenderer {
  protected override forbiddenNamesForGlobalNamespace(): readonly string[] {
    return [...super.forbiddenNamesForGlobalNamespace(), ...swiftKeywords];
  }
}

class KeywordSafeSwift extends SwiftTargetLanguage {
  protected override makeRenderer(renderContext: RenderContext, optionValues: Record<string, unknown>): SwiftRenderer {
    return new KeywordSafeSwiftRenderer(this, renderContext, getOptionValues(swiftOptions, optionValues));
  }
}

/** The generator's language for a target: its own, or one that knows every keyword. */
export function modelLanguage(target: ModelTargetId): TargetLanguage | ModelTargetId {
  if (target === 'rust') return new KeywordSafeRust();
  if (target === 'swift') return new KeywordSafeSwift();
  return target;
}
