import { describe, expect, it, vi } from 'vitest';
import type { HttpClient } from '../http/http-types.ts';
import { callLinkCheck } from './rich-text-api.ts';

const http = (answer: unknown) => {
  const post = vi.fn().mockResolvedValue(answer);
  return { client: { post } as unknown as HttpClient, post };
};

describe('link check call', () => {
  it('sends the address and the message id with the caller’s signal', async () => {
    const { client, post } = http({ allow: true });
    const signal = new AbortController().signal;
    expect(await callLinkCheck(client, 'https://e.test/', 'm1', signal)).toEqual({ allow: true });
    expect(post).toHaveBeenCalledWith('/api/im/link-check', {
      body: { url: 'https://e.test/', messageId: 'm1' },
      signal,
    });
  });

  it.each([{}, { allow: 'yes' }, null])('refuses the answer %j', async (answer) => {
    await expect(callLinkCheck(http(answer).client, 'https://e.test/', null)).rejects.toMatchObject({
      code: 'validation_failed',
    });
  });
});
