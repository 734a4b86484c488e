import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { createMessageLinkOpener } from './link-opener.ts';

function setup(options: { trusted?: string[]; answer?: (url: string) => Promise<{ allow: boolean }> } = {}) {
  const checkLink = vi.fn((url: string, _messageId: string | null, _signal: AbortSignal) =>
    options.answer ? options.answer(url) : Promise.resolve({ allow: true }),
  );
  const openExternal = vi.fn((_url: string) => Promise.resolve());
  const opener = createMessageLinkOpener({ checkLink, openExternal, trustedHostSuffixes: options.trusted ?? [] });
  return { opener, checkLink, openExternal };
}

describe('message link opener', () => {
  beforeEach(() => void vi.useFakeTimers());
  afterEach(() => void vi.useRealTimers());

  it('opens an allowed link once and does not ask again on the next press', async () => {
    const t = setup();
    expect(await t.opener.pressMessageLink('example.com/p', 'm1')).toEqual({ status: 'opened' });
    expect(await t.opener.pressMessageLink('https://example.com/p', 'm1')).toEqual({ status: 'opened' });
    expect(t.checkLink).toHaveBeenCalledTimes(1);
    expect(t.checkLink).toHaveBeenCalledWith('https://example.com/p', 'm1', expect.any(AbortSignal));
    expect(t.openExternal).toHaveBeenNthCalledWith(1, 'https://example.com/p');
  });

  it('joins a press on the same link while the first is still running', async () => {
    const t = setup();
    const [a, b] = await Promise.all([
      t.opener.pressMessageLink('https://example.com/', null),
      t.opener.pressMessageLink('https://example.com/', null),
    ]);
    expect([a, b]).toEqual([{ status: 'opened' }, { status: 'opened' }]);
    expect(t.openExternal).toHaveBeenCalledTimes(1);
  });

  it.each([
    ['a refused link', () => Promise.resolve({ allow: false }), 'chat.linkOpenFailed'],
    ['a failing check', () => Promise.reject(new Error('HTTP 500')), 'chat.linkCheckFailed'],
  ])('%s opens nothing', async (_name, answer, key) => {
    const t = setup({ answer });
    expect(await t.opener.pressMessageLink('https://example.com/', 'm1')).toEqual({ status: 'failed', key });
    expect(t.openExternal).not.toHaveBeenCalled();
  });

  it('gives up on a check that takes longer than 15 s and aborts it', async () => {
    let signal: AbortSignal | undefined;
    const t = setup();
    t.checkLink.mockImplementation((_url, _id, s) => {
      signal = s;
      return new Promise((resolve) => setTimeout(() => resolve({ allow: true }), 16_000));
    });
    const press = t.opener.pressMessageLink('https://example.com/', 'm1');
    await vi.advanceTimersByTimeAsync(15_000);
    expect(await press).toEqual({ status: 'failed', key: 'chat.linkCheckFailed' });
    expect(signal?.aborted).toBe(true);
    await vi.advanceTimersByTimeAsync(1_000);
    expect(t.openExternal).not.toHaveBeenCalled();
    // a timed-out check is not remembered: the next press asks again
    t.checkLink.mockResolvedValueOnce({ allow: true });
    await t.opener.pressMessageLink('https://example.com/', 'm1');
    expect(t.checkLink).toHaveBeenCalledTimes(2);
  });

  it.each(['javascript:window.__y=1', 'data:text/html,x', 'file:///etc/passwd', 'mailto:a@b.com', '  '])(
    'refuses %j without asking or opening',
    async (url) => {
      const t = setup();
      expect(await t.opener.pressMessageLink(url, 'm1')).toEqual({ status: 'failed', key: 'chat.linkOpenFailed' });
      expect(t.checkLink).not.toHaveBeenCalled();
      expect(t.openExternal).not.toHaveBeenCalled();
    },
  );

  it('opens our own domains without a check', async () => {
    const t = setup({ trusted: ['lurq.app'] });
    expect(await t.opener.pressMessageLink('https://help.lurq.app/a', null)).toEqual({ status: 'opened' });
    expect(t.checkLink).not.toHaveBeenCalled();
  });

  it('reports a failing system opener', async () => {
    const t = setup();
    t.openExternal.mockRejectedValue(new Error('refused'));
    expect(await t.opener.pressMessageLink('https://example.com/', null)).toEqual({
      status: 'failed',
      key: 'chat.linkOpenFailed',
    });
  });

  it('forgets the verdicts on reset', async () => {
    const t = setup();
    await t.opener.pressMessageLink('https://example.com/', null);
    t.opener.reset();
    await t.opener.pressMessageLink('https://example.com/', null);
    expect(t.checkLink).toHaveBeenCalledTimes(2);
  });
});
