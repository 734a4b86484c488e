import { beforeEach, describe, expect, it, vi } from 'vitest';
import { createMemoryStorage } from '../storage/key-value-storage.ts';
import { control, requestCount, signInByEmail, STAND_IN_API } from '../testing/stand-in.ts';
import { createQuickBarApi } from './quick-bar-api.ts';
import { createQuickBarController } from './quick-bar-controller.ts';

/**
 * The controller's timers are held by the test: a request's timeout fires only when the test says so, so the
 * stalled write is given up on at a known point instead of after ten real seconds.
 */
async function barOfMira() {
  const { services } = await signInByEmail(createMemoryStorage(), 'mira@lurq.test');
  const timers = new Set<() => void>();
  const handles = new Map<number, () => void>();
  let next = 0;
  const bar = createQuickBarController({
    transport: createQuickBarApi(services.httpClient, { isContextCurrent: () => true }),
    setTimer: (run) => {
      next += 1;
      handles.set(next, run);
      timers.add(run);
      return next;
    },
    clearTimer: (handle) => {
      const run = handles.get(handle as number);
      if (run) timers.delete(run);
    },
  });
  await bar.configure({ scope: { account: '100001', environment: 'dev' }, customize: true, divinationEntry: null });
  const expireRequests = () => {
    const due = [...timers];
    timers.clear();
    due.forEach((run) => run());
  };
  return { bar, expireRequests };
}

describe.skipIf(!STAND_IN_API)('the personal quick bar against the backend stand-in', () => {
  beforeEach(async () => {
    await control('POST', '/reset');
  });

  it('gives up on a write that stalls past its timeout, reads again and finds the set already kept', async () => {
    const { bar, expireRequests } = await barOfMira();
    await control('POST', '/quick-bar/config', { userNo: '100001', stallMs: 11_000 });

    const outcome = bar.submitForConversation('conv-group-1002', { type: 'pin', item: 'private' });
    await vi.waitFor(async () => expect(await requestCount('PUT /api/me/quick-bar')).toBe(1));
    expireRequests();

    expect((await outcome).kind).toBe('ok');
    expect(await requestCount('PUT /api/me/quick-bar')).toBe(1);
    expect(await requestCount('GET /api/me/quick-bar')).toBe(2);
    expect(bar.getConversationSnapshot('conv-group-1002').pinned).toContain('private');
  });
});

describe.skipIf(!STAND_IN_API)('the quick bar protocol as the stand-in speaks it', () => {
  beforeEach(async () => {
    await control('POST', '/reset');
  });

  it('with the older shape, without chat sets, takes every edit on the default set', async () => {
    await control('POST', '/quick-bar/config', { userNo: '100001', shape: 'v4.1' });
    const { bar } = await barOfMira();
    expect(bar.getConversationSnapshot('conv-group-1002').protocol).toBe('v4.1');
    expect((await bar.submitForConversation('conv-group-1002', { type: 'pin', item: 'private' })).kind).toBe('ok');
    const order = [...bar.getConversationSnapshot('conv-group-1002').pinned].reverse();
    expect((await bar.submitForConversation('conv-group-1002', { type: 'reorder', items: order })).kind).toBe('ok');
    expect(await requestCount('PUT /api/me/quick-bar')).toBe(2);
    expect(await requestCount('PUT /api/me/quick-bar/chats/{conversationId}')).toBe(0);
    expect(bar.getConversationSnapshot('conv-dm-other').pinned).toEqual(order);
  });

  it.each([
    ['a pin is applied again on the fresh set', { type: 'pin', item: 'private' } as const, 'ok', 2],
    ['a reorder reports the conflict', { type: 'reorder', items: ['reminder', 'divination'] } as const, 'conflict', 1],
  ])('after another device wrote the default set, %s', async (_name, intent, outcome, writes) => {
    await control('POST', '/quick-bar/config', { userNo: '100001', shape: 'v4.1' });
    await control('POST', '/quick-bar/external', { userNo: '100001', pinned: ['divination', 'reminder'] });
    const { bar } = await barOfMira();
    await control('POST', '/quick-bar/external', { userNo: '100001', pinned: ['divination', 'reminder'] });
    expect((await bar.submitForConversation('conv-group-1002', intent)).kind).toBe(outcome);
    expect(await requestCount('PUT /api/me/quick-bar')).toBe(writes);
  });

  it("makes a chat's own set the default: the chat then follows it", async () => {
    const { bar } = await barOfMira();
    const reordered = await bar.submitForConversation('conv-group-1002', {
      type: 'reorder',
      items: ['reminder', 'divination'],
    });
    expect(reordered.kind).toBe('ok');
    expect(bar.getConversationSnapshot('conv-group-1002').mode).toBe('custom');
    expect((await bar.submitForConversation('conv-group-1002', { type: 'set_default' })).kind).toBe('ok');
    expect(bar.getConversationSnapshot('conv-group-1002').mode).toBe('default');
    expect(bar.getConversationSnapshot('conv-dm-other').pinned).toEqual(['reminder', 'divination']);
  });

  it('is read-only when the chat paths are missing', async () => {
    await control('POST', '/quick-bar/config', { userNo: '100001', chatPaths404: true });
    const { bar } = await barOfMira();
    const outcome = await bar.submitForConversation('conv-group-1002', {
      type: 'reorder',
      items: ['reminder', 'divination'],
    });
    expect(outcome).toEqual({ kind: 'failed', reason: 'unsupported' });
    expect(bar.getConversationSnapshot('conv-group-1002').editable).toBe(false);
    expect((await bar.submitForConversation('conv-group-1002', { type: 'pin', item: 'private' })).reason).toBe(
      'readonly',
    );
  });
});
