import { describe, expect, it } from 'vitest';
import type { BodyField } from '../model/types';
import { carryFilePaths, FilePathMemory, fileNameOfPath, missingFileMessage } from './filePathMemory';

function file(id: string, key: string, extra: Partial<BodyField> = {}): BodyField {
  return { id, key, value: '', enabled: true, fieldType: 'file', ...extra };
}

describe('fileNameOfPath', () => {
  it.each([
    ['/home/ann/report.pdf', 'report.pdf'],
    ['C:\\data\\in.bin', 'in.bin'],
    ['mixed/dir\\name.txt', 'name.txt'],
    ['/tmp/', '/tmp/'],
    ['', 'file'],
  ])('%j gives %j', (path, name) => {
    expect(fileNameOfPath(path)).toBe(name);
  });
});

describe('FilePathMemory', () => {
  it('keeps one path per key occurrence, so two same-named fields send two files', () => {
    const memory = new FilePathMemory();
    const fields = [file('a', 'files[]'), file('b', 'files[]'), file('c', 'other')];
    memory.remember(7, fields, fields[0]!, ' /tmp/one.txt ');
    memory.remember(7, fields, fields[1]!, '/tmp/two.txt');
    const reloaded = [file('x', 'files[]'), file('y', ' files[] '), file('z', 'other')];
    expect(memory.recall(7, reloaded).map((f) => [f.filePath, f.value])).toEqual([
      ['/tmp/one.txt', 'one.txt'],
      ['/tmp/two.txt', 'two.txt'],
      [undefined, ''],
    ]);
  });

  it('counts text fields of the same key, so a type switch moves no path', () => {
    const memory = new FilePathMemory();
    const fields = [file('a', 'k', { fieldType: 'text' }), file('b', 'k')];
    memory.remember(1, fields, fields[1]!, '/p/second');
    const switched = [file('a', 'k'), file('b', 'k')];
    expect(memory.recall(1, switched).map((f) => f.filePath)).toEqual([undefined, '/p/second']);
  });

  it.each([
    ['a draft (no request id)', null, 'k', '/p'],
    ['a blank key', 3, '  ', '/p'],
    ['a blank path', 3, 'k', '  '],
  ])('remembers nothing for %s', (_case, requestId, key, path) => {
    const memory = new FilePathMemory();
    const fields = [file('a', key)];
    memory.remember(requestId, fields, fields[0]!, path);
    expect(memory.pathFor(3, [file('a', 'k')], file('a', 'k'))).toBeUndefined();
  });

  it('prefers the field\'s own path, keeps typed values, and ignores other requests and text fields', () => {
    const memory = new FilePathMemory();
    const fields = [file('a', 'k')];
    memory.remember(1, fields, fields[0]!, '/remembered');
    const own = file('a', 'k', { filePath: ' /own ', value: ' shown ' });
    expect(memory.recall(1, [own])[0]).toMatchObject({ filePath: '/own', value: 'shown' });
    expect(memory.pathFor(2, fields, fields[0]!)).toBeUndefined();
    const text = file('a', 'k', { fieldType: 'text' });
    expect(memory.recall(1, [text])[0]).toBe(text);
  });

  it('loses a path when the field key changes after Browse', () => {
    const memory = new FilePathMemory();
    const fields = [file('a', 'old')];
    memory.remember(1, fields, fields[0]!, '/p');
    expect(memory.pathFor(1, [file('a', 'new')], file('a', 'new'))).toBeUndefined();
  });
});

describe('carryFilePaths', () => {
  it('carries paths by key and occurrence and leaves fields that have one', () => {
    const previous = [
      file('a', 'files[]', { filePath: '/one' }),
      file('b', 'files[]', { filePath: '/two' }),
      file('c', 'text', { fieldType: 'text', filePath: '/ignored' }),
    ];
    const incoming = [
      file('x', 'files[]'),
      file('y', 'files[]', { filePath: '/kept', value: 'kept' }),
      file('z', 'files[]'),
      file('t', 'text'),
    ];
    expect(carryFilePaths(previous, incoming).map((f) => [f.filePath, f.value])).toEqual([
      ['/one', 'one'],
      ['/kept', 'kept'],
      [undefined, ''],
      [undefined, ''],
    ]);
  });
});

describe('missingFileMessage', () => {
  it.each([
    ['named by its value', [file('a', 'k', { value: ' doc.pdf ' })], 'doc.pdf'],
    ['named by its key', [file('a', ' up ')], 'up'],
    ['the first missing one', [file('a', 'k', { filePath: '/p' }), file('b', 'second')], 'second'],
  ])('reports a file field without a path, %s', (_case, fields, name) => {
    expect(missingFileMessage(fields)).toBe(
      `Cannot send file "${name}": click Browse and select the file on your computer (only the file name is stored on the server).`,
    );
  });

  it.each([
    ['disabled', [file('a', 'k', { enabled: false })]],
    ['without a key', [file('a', ' ')]],
    ['a text field', [file('a', 'k', { fieldType: 'text' })]],
    ['with a path', [file('a', 'k', { filePath: '/p' })]],
  ])('says nothing for a field that is %s', (_case, fields) => {
    expect(missingFileMessage(fields)).toBeUndefined();
  });
});
