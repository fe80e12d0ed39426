import { describe, expect, it } from 'vitest';
import { formatResponseSize } from './formatResponseSize';

describe('formatResponseSize', () => {
  it.each([
    [0, '0 B'],
    [512, '512 B'],
    [1023, '1023 B'],
    [1024, '1.00 KB'],
    [1536, '1.50 KB'],
    [1048575, '1024.00 KB'],
    [1048576, '1.00 MB'],
    [3145728, '3.00 MB'],
  ])('%i bytes read %s', (bytes, text) => {
    expect(formatResponseSize(bytes)).toBe(text);
  });
});
