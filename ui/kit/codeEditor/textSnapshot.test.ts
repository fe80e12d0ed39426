// @ts-expect-error the editor's own model module ships without types
import { createTextBufferFactory, createTextBufferFactoryFromSnapshot } from 'monaco-editor/esm/vs/editor/common/model/textModel.js';
import { describe, expect, it } from 'vitest';
import { textSnapshot } from './textSnapshot';

function pieces(text: string, size: number): string[] {
  const snapshot = textSnapshot(text, size);
  const read: string[] = [];
  for (let piece = snapshot.read(); piece !== null; piece = snapshot.read()) read.push(piece);
  return read;
}

interface Buffer {
  getValueInRange(range: unknown, eol: number): string;
  getRangeAt(offset: number, length: number): unknown;
  getLength(): number;
  getLineCount(): number;
  _pieceTree: { _buffers: { lineStarts: ArrayLike<number> }[] };
}

// The text buffer a model keeps, made the editor's way.
function bufferOf(factory: { create(eol: number): { textBuffer: Buffer } }): Buffer {
  return factory.create(1 /* line feeds */).textBuffer;
}

describe('textSnapshot', () => {
  const cases: [string, string, number][] = [
    ['plain lines', 'ab\ncd\nef', 3],
    ['a CR LF across the cut', 'ab\r\ncd\r\nef', 3],
    ['a lone CR at the cut', 'ab\rcd', 3],
    ['a surrogate pair across the cut', 'a😀b😀c😀', 2],
    ['pieces of one character', 'x\r\ny', 1],
    ['the empty text', '', 4],
  ];

  it.each(cases)('gives back the whole text, never cut inside a pair: %s', (_name, text, size) => {
    const read = pieces(text, size);
    expect(read.join('')).toBe(text);
    for (const piece of read.slice(0, -1)) {
      expect(piece.length).toBeGreaterThan(0);
      expect(piece.length).toBeLessThanOrEqual(size);
      if (size > 1) expect(piece.charCodeAt(piece.length - 1)).not.toBe(0x0d);
      expect(/[\ud800-\udbff]$/.test(piece)).toBe(false);
    }
  });

  it('makes the same model text and lines as the whole string, with 16-bit line starts', () => {
    const line = '{ "name": "item é 😀", "tags": ["a", "b"] },';
    const text = Array.from({ length: 20_000 }, (_, i) => `${line}${i}${i % 7 === 0 ? '\r\n' : '\n'}`).join('');
    const whole = bufferOf(createTextBufferFactory(text));
    const fromPieces = bufferOf(createTextBufferFactoryFromSnapshot(textSnapshot(text)));
    const content = (buffer: Buffer) => buffer.getValueInRange(buffer.getRangeAt(0, buffer.getLength()), 0);
    expect(content(fromPieces)).toBe(content(whole));
    expect(fromPieces.getLineCount()).toBe(whole.getLineCount());
    expect(fromPieces.getLineCount()).toBe(20_001);
    const kinds = (buffer: Buffer) => [...new Set(buffer._pieceTree._buffers.slice(1).map((piece) => piece.lineStarts.constructor.name))];
    expect(kinds(whole)).toEqual(['Uint32Array']);
    expect(kinds(fromPieces)).toEqual(['Uint16Array']);
  });
});
