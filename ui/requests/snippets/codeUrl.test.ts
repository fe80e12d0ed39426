import { describe, expect, it } from 'vitest';
import { urlForParser } from './codeUrl';

describe('urlForParser', () => {
  it.each([
    'http://api.test/',
    "https://user:pw@api.test:8443/a/b;c=1/'x'!*()~?q=a+b&r=%E2%82%AC#frag/?",
    'http://[::1]:8080/items?x=1',
  ])('leaves a URL every parser accepts as it is: %s', (url) => {
    expect(urlForParser(url, 'lenient')).toBe(url);
    expect(urlForParser(url, 'strict')).toBe(url);
  });

  it.each<[string, string, string]>([
    ['http://h/{{id}}/items[0]?a[]={x}', 'http://h/{{id}}/items[0]?a[]={x}', 'http://h/%7B%7Bid%7D%7D/items%5B0%5D?a%5B%5D=%7Bx%7D'],
    ['http://h/"q"/`x`/a|b^c<d>', 'http://h/"q"/`x`/a|b^c<d>', 'http://h/%22q%22/%60x%60/a%7Cb%5Ec%3Cd%3E'],
    ['http://h/a%zz%4/%41', 'http://h/a%25zz%254/%41', 'http://h/a%25zz%254/%41'],
    ['http://h/a b\tc\\d\u0000', 'http://h/a%20b%09c%5Cd%00', 'http://h/a%20b%09c%5Cd%00'],
    ['http://h/café😀\uD800', 'http://h/caf%C3%A9%F0%9F%98%80%EF%BF%BD', 'http://h/caf%C3%A9%F0%9F%98%80%EF%BF%BD'],
    ['http://h/a#b#c', 'http://h/a#b#c', 'http://h/a#b%23c'],
    ['http://{{host}}/x', 'http://{{host}}/x', 'http://{{host}}/x'],
  ])('encodes only what the parser refuses: %s', (url, lenient, strict) => {
    expect(urlForParser(url, 'lenient')).toBe(lenient);
    expect(urlForParser(url, 'strict')).toBe(strict);
  });
});
