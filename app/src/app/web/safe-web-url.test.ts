import { afterEach, describe, expect, it, vi } from 'vitest';
import { safeWebUrl } from './safe-web-url';
import { parseWebIntent, useWebIntent, WEB_INTENT_TTL_MS } from './web-intent';

const noTrust = { trustedOrigins: [] };

describe('safeWebUrl', () => {
  it.each([
    ['https://example.com/a?b=1#top', 'https://example.com/a?b=1#top'],
    ['https://EXAMPLE.com', 'https://example.com/'],
    ['https://example.com/?page=2&lang=en', 'https://example.com/?page=2&lang=en'],
  ])('accepts %s', (input, expected) => {
    expect(safeWebUrl(input, noTrust)).toBe(expected);
  });

  it.each([
    ['not a text', 42],
    ['plain http', 'http://example.com/'],
    ['another scheme', 'javascript:alert(1)'],
    ['user name', 'https://user@example.com/'],
    ['password', 'https://user:pw@example.com/'],
    ['white space', 'https://example.com/a b'],
    ['backslash', 'https:\\\\example.com'],
    ['control character', 'https://example.com/\u0007'],
    ['too long', `https://example.com/${'a'.repeat(4090)}`],
    ['access token', 'https://example.com/?access_token=x'],
    ['id-token in the fragment', 'https://example.com/#id-token=x'],
    ['authorization', 'https://example.com/?Authorization=x'],
    ['code', 'https://example.com/?code=1'],
    ['code verifier', 'https://example.com/?code_verifier=1'],
    ['state', 'https://example.com/?state=1'],
    ['client secret', 'https://example.com/?client_secret=1'],
    ['redirect uri', 'https://example.com/?redirect_uri=x'],
    ['return url', 'https://example.com/?returnUrl=x'],
    ['callback', 'https://example.com/?callback-url=x'],
    ['not a URL', 'https://'],
  ])('refuses %s', (_name, input) => {
    expect(safeWebUrl(input, noTrust)).toBeNull();
  });

  it('allows plain http only for a trusted local origin when local HTTP is on', () => {
    const trust = { trustedOrigins: ['http://127.0.0.1:8080'], allowLocalHttp: true };
    expect(safeWebUrl('http://127.0.0.1:8080/x', trust)).toBe('http://127.0.0.1:8080/x');
    expect(safeWebUrl('http://127.0.0.1:9090/x', trust)).toBeNull();
    expect(safeWebUrl('http://127.0.0.1:8080/x', { ...trust, allowLocalHttp: false })).toBeNull();
  });
});

describe('web intents', () => {
  afterEach(() => {
    useWebIntent.getState().reset();
    vi.useRealTimers();
  });

  it.each([
    ['lurq://web?targetUrl=https%3A%2F%2Fexample.com%2Fa', 'https://example.com/a'],
    ['lurq://web/?targetUrl=https%3A%2F%2Fexample.com%2Fa', 'https://example.com/a'],
    ['/web?targetUrl=https%3A%2F%2Fexample.com%2Fa', 'https://example.com/a'],
    ['lurq://web?targetUrl=http%3A%2F%2Fexample.com', null],
    ['lurq://web?targetUrl=https%3A%2F%2Fa.com&targetUrl=https%3A%2F%2Fb.com', null],
    ['lurq://web/page?targetUrl=https%3A%2F%2Fexample.com', null],
    ['lurq://other?targetUrl=https%3A%2F%2Fexample.com', null],
    ['lurq://web', null],
  ])('parses %s', (link, expected) => {
    expect(parseWebIntent(link, noTrust)).toBe(expected);
  });

  it('drops an intent older than 15 minutes when consumed', () => {
    vi.useFakeTimers();
    const store = useWebIntent.getState();
    expect(store.stash('https://example.com/', 'login')).toBe(true);
    vi.advanceTimersByTime(WEB_INTENT_TTL_MS - 1);
    expect(useWebIntent.getState().consume()?.targetUrl).toBe('https://example.com/');
    store.stash('https://example.com/', 'login');
    vi.advanceTimersByTime(WEB_INTENT_TTL_MS);
    expect(useWebIntent.getState().consume()).toBeNull();
    expect(useWebIntent.getState().pending).toBeNull();
  });

  it.each([
    ['unsafe URL', 'http://example.com/', 'login', undefined, false],
    ['push without an id', 'https://example.com/', 'push', '', false],
    ['push with an overlong id', 'https://example.com/', 'push', 'x'.repeat(161), false],
    ['push with an id', 'https://example.com/', 'push', 'n1', true],
  ])('stash refuses or takes: %s', (_name, url, source, id, taken) => {
    expect(useWebIntent.getState().stash(url, source, id)).toBe(taken);
  });

  it('refuses a push id seen before', () => {
    const { stash } = useWebIntent.getState();
    expect(stash('https://example.com/', 'push', 'n1')).toBe(true);
    expect(stash('https://example.com/', 'push', 'n1')).toBe(false);
  });
});
