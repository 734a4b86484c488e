import { describe, expect, it } from 'vitest';
import { findMessageLinks, splitTextSegments, truncateLinkText } from './find-links.ts';
import { normalizeUrl } from './normalize-url.ts';
import { isTrustedHost } from './trusted-host.ts';

describe('normalizeUrl', () => {
  it.each([
    ['example.com/p', 'https://example.com/p'],
    ['  HTTP://Example.com  ', 'http://example.com/'],
    ['https://a.test/x?q=1#f', 'https://a.test/x?q=1#f'],
    ['example.com:8080/x', 'https://example.com:8080/x'],
    ['https://a.test/"><script>', 'https://a.test/%22%3E%3Cscript%3E'],
    ['https://a.test/a b', 'https://a.test/a%20b'],
    ['', null],
    ['   ', null],
    ['javascript:window.__y=1', null],
    [' JaVaScRiPt:alert(1)', null],
    ['javascript://example.com:80/%0aalert(1)', null],
    ['data:text/html,<script>alert(1)</script>', null],
    ['file:///etc/passwd', null],
    ['mailto:someone@example.com', null],
    ['tel:+123', null],
    ['ftp://x.org', null],
    ['vbscript:msgbox', null],
    ['http://', null],
  ])('%j → %j', (input, expected) => {
    expect(normalizeUrl(input)).toBe(expected);
  });
});

describe('findMessageLinks', () => {
  const sixty = 'https://example.com/' + 'a'.repeat(40);

  it.each([
    ['看example.com/p ftp://x.org', [['example.com/p', 'https://example.com/p']]],
    ['see www.test.org, ok', [['www.test.org', 'https://www.test.org/']]],
    ['mail a@b.com or mailto:a@b.com', []],
    ['javascript:alert(1) data:text/html,x file:///etc/passwd', []],
    ['(https://e.com/a_(b)).', [['https://e.com/a_(b)', 'https://e.com/a_(b)']]],
    ['go http://a.test/"<b', [['http://a.test/', 'http://a.test/']]],
  ])('in %j', (text, expected) => {
    expect(findMessageLinks(text).map((l) => [l.text, l.url])).toEqual(expected);
  });

  it('keeps offsets that point at the link text itself after dropping glued characters', () => {
    const text = '你好看example.com/p';
    const [link] = findMessageLinks(text);
    expect(text.slice(link!.start, link!.end)).toBe('example.com/p');
  });

  it('shortens a 60-character link to 30 characters, "…" and the last 12', () => {
    expect(sixty).toHaveLength(60);
    const [link] = findMessageLinks(`x ${sixty} y`);
    expect(link!.display).toBe(`${sixty.slice(0, 30)}…${sixty.slice(-12)}`);
    expect(truncateLinkText('a'.repeat(48))).toBe('a'.repeat(48));
  });

  it('cuts a text into plain runs and links, or one run with links off', () => {
    expect(splitTextSegments('a example.com b').map((s) => s.kind)).toEqual(['text', 'link', 'text']);
    expect(splitTextSegments('a example.com b', false)).toEqual([{ kind: 'text', text: 'a example.com b' }]);
  });
});

describe('isTrustedHost', () => {
  const suffixes = ['lurq.app', 'lurq.test.'];
  it.each([
    ['https://lurq.app/x', true],
    ['https://www.LURQ.app:8443/x', true],
    ['https://lurq.test./x', true],
    ['https://evil-lurq.app/', false],
    ['https://lurq.app.evil.com/', false],
    ['https://app/', false],
    ['not a url', false],
  ])('%s → %s', (url, expected) => {
    expect(isTrustedHost(url, suffixes)).toBe(expected);
  });

  it('trusts nothing without suffixes', () => {
    expect(isTrustedHost('https://lurq.app/', [])).toBe(false);
  });
});
