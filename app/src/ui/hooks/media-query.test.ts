import { afterEach, describe, expect, it, vi } from 'vitest';
import { mediaQueryList } from './media-query';

function stubMatchMedia() {
  const made: string[] = [];
  const matchMedia = vi.fn((query: string) => {
    made.push(query);
    return { media: query, matches: false } as MediaQueryList;
  });
  vi.stubGlobal('matchMedia', matchMedia);
  return made;
}

describe('media query lists', () => {
  afterEach(() => vi.unstubAllGlobals());

  it('makes one live list per query and reads it again', () => {
    const made = stubMatchMedia();
    const dark = mediaQueryList('(prefers-color-scheme: dark)');
    expect(mediaQueryList('(prefers-color-scheme: dark)')).toBe(dark);
    expect(mediaQueryList('(prefers-reduced-motion: reduce)')).not.toBe(dark);
    expect(made).toEqual(['(prefers-color-scheme: dark)', '(prefers-reduced-motion: reduce)']);
  });

  it('takes lists from a matchMedia put in place later, and none without one', () => {
    stubMatchMedia();
    const first = mediaQueryList('(prefers-color-scheme: dark)');
    const made = stubMatchMedia();
    expect(mediaQueryList('(prefers-color-scheme: dark)')).not.toBe(first);
    expect(made).toHaveLength(1);
    vi.stubGlobal('matchMedia', undefined);
    expect(mediaQueryList('(prefers-color-scheme: dark)')).toBeNull();
  });
});
