import { describe, expect, it, vi } from 'vitest';
import { ApiResponseError } from '../errors/api-response-error.ts';
import type { CardAction } from './card-actions.ts';
import {
  createIslandCardPolicy,
  isDefinitiveReminderWriteError,
  isReminderAttachedCard,
} from './card-island-policy.ts';
import { createKeyValueStorage, createMemoryStorage } from '../storage/key-value-storage.ts';
import { createRecommendAdoptions } from './reminder-recommend.ts';

const pause: CardAction = { type: 'reminder.setStatus', args: { taskId: 1, status: 'PAUSED' } };
const resume: CardAction = { type: 'reminder.setStatus', args: { taskId: 1, status: 'ACTIVE' } };
const ack: CardAction = { type: 'fire.ack', args: {} };

function policyFor(crossRegion: boolean, capabilities: readonly string[]) {
  const showIslandCapabilityError = vi.fn(() => true);
  const policy = createIslandCardPolicy({
    checks: () => ({
      isCrossRegionGroup: () => crossRegion,
      canUseIslandCapability: (_id, name) => capabilities.includes(name),
    }),
    islandErrors: () => ({ showIslandCapabilityError }),
  });
  return { policy, showIslandCapabilityError };
}

describe('card policy of islands', () => {
  it.each<[string, boolean, string[], CardAction, { read: boolean; act: boolean }]>([
    ['an ordinary island allows everything', false, [], resume, { read: true, act: true }],
    ['cross-region with both capabilities', true, ['reminder', 'reminder.write'], resume, { read: true, act: true }],
    ['cross-region pausing needs only the write', true, ['reminder.write'], pause, { read: false, act: true }],
    ['cross-region resuming also needs reminder', true, ['reminder.write'], resume, { read: false, act: false }],
    ['cross-region without the write acts on nothing', true, ['reminder'], ack, { read: true, act: false }],
  ])('%s', (_, crossRegion, capabilities, action, expected) => {
    const { policy } = policyFor(crossRegion, capabilities);
    expect({ read: policy.canRead!('c1'), act: policy.canAct!('c1', action) }).toEqual(expected);
    expect(policy.canReopenFromDeferred!('c1')).toBe(crossRegion);
  });

  it('takes a capability refusal as its own only on cross-region islands, shown once', () => {
    const refused = new ApiResponseError(43101, 'unsupported', null, 403);
    const cross = policyFor(true, []);
    expect(cross.policy.onCapabilityError!('c1', refused)).toBe(true);
    expect(cross.policy.onCapabilityError!('c1', new ApiResponseError(500, 'x', null, 500))).toBe(false);
    expect(cross.showIslandCapabilityError).toHaveBeenCalledTimes(1);
    expect(policyFor(false, []).policy.onCapabilityError!('c1', refused)).toBe(false);
  });

  it.each<[string, boolean, unknown]>([
    ['a plain client error', true, new ApiResponseError(400, 'bad', null, 400)],
    ['not found', true, new ApiResponseError(404, 'gone', null, 404)],
    ['a business code on a client status', true, new ApiResponseError(40012, 'x', null, 409)],
    ['sign-in', false, new ApiResponseError(401, 'x', null, 401)],
    ['forbidden', false, new ApiResponseError(403, 'x', null, 403)],
    ['rate limited', false, new ApiResponseError(429, 'x', null, 429)],
    ['capability', false, new ApiResponseError(43101, 'x', null, 400)],
    ['server error', false, new ApiResponseError(500, 'x', null, 500)],
    ['a client code on a server status', false, new ApiResponseError(400, 'x', null, 502)],
    ['a network failure', false, new TypeError('fetch failed')],
  ])('a reminder write refused by %s is definitive: %s', (_, definitive, error) => {
    expect(isDefinitiveReminderWriteError(error)).toBe(definitive);
  });
});

describe('reminder cards hidden where reminders are not allowed', () => {
  it.each<[string, unknown, boolean]>([
    ['a deferred card without a template', { data: null }, true],
    ['a reminder template', { template: { key: 'reminder.single' }, data: {} }, true],
    ['a mini-app record', { template: { key: 'app.record' }, data: {} }, false],
    ['a moment link', { template: { key: 'moment.link' }, data: {} }, false],
  ])('%s: %s', (_, card, hidden) => {
    expect(isReminderAttachedCard(card)).toBe(hidden);
  });
});

describe('reminder recommendation adoptions', () => {
  function setup(options: { allowed?: boolean; fail?: unknown } = {}) {
    let release: () => void = () => undefined;
    const gate = new Promise<void>((resolve) => (release = resolve));
    const adopt = vi.fn(async () => {
      await gate;
      if (options.fail) throw options.fail;
      return { adopted: true, firstAck: true };
    });
    const send = vi.fn();
    const onError = vi.fn();
    const adoptions = createRecommendAdoptions({
      adopt,
      requireAllowed: () => options.allowed ?? true,
      onError,
      send,
    });
    return { adoptions, adopt, send, onError, release: () => release() };
  }

  it('tells the server, then sends the text once with the card entry; a second press does nothing', async () => {
    const { adoptions, adopt, send, release } = setup();
    const first = adoptions.adopt('c1', 'm1', 's1', '@Octo Remind me');
    expect(await adoptions.adopt('c1', 'm1', 's1', '@Octo Remind me')).toBe('busy');
    expect(send).not.toHaveBeenCalled();
    release();
    expect(await first).toBe('adopted');
    expect(await adoptions.adopt('c1', 'm1', 's1', '@Octo Remind me')).toBe('busy');
    expect(adopt).toHaveBeenCalledTimes(1);
    expect(send).toHaveBeenCalledWith('c1', '@Octo Remind me', {
      attributes: {
        reminderEntry: { v: 1, entry: 'recommend_card', mode: 'suggestion', cardMessageId: 'm1', itemId: 's1' },
      },
    });
    expect(adoptions.store.getState().items['c1|m1|s1']).toBe('adopted');
  });

  it('a refused island sends nothing; a failed call says so and can be tried again', async () => {
    expect(await setup({ allowed: false }).adoptions.adopt('c1', 'm1', 's1', 'x')).toBe('refused');
    const failing = setup({ fail: new ApiResponseError(500, 'x', null, 500) });
    const pressed = failing.adoptions.adopt('c1', 'm1', 's1', 'x');
    failing.release();
    expect(await pressed).toBe('failed');
    expect(failing.onError).toHaveBeenCalledTimes(1);
    expect(failing.send).not.toHaveBeenCalled();
    expect(failing.adoptions.store.getState().items).toEqual({});
  });

  it("keeps what an account took up across a restart, and never another account's", async () => {
    const memory = createMemoryStorage();
    const storage = createKeyValueStorage(() => memory);
    let user = 'u1';
    const make = () =>
      createRecommendAdoptions({
        storage,
        userNo: () => user,
        adopt: async () => ({ adopted: true, firstAck: true }),
        requireAllowed: () => true,
        onError: () => undefined,
        send: vi.fn(),
      });
    expect(await make().adopt('c1', 'm1', 's1', 'x')).toBe('adopted');
    await new Promise((resolve) => setTimeout(resolve, 0));
    const restarted = make();
    expect(await restarted.adopt('c1', 'm1', 's1', 'x')).toBe('busy');
    expect(restarted.store.getState().items).toEqual({ 'c1|m1|s1': 'adopted' });
    user = 'u2';
    expect(await make().adopt('c1', 'm1', 's1', 'x')).toBe('adopted');
  });

  it('an answer that arrives after an account change is dropped', async () => {
    const { adoptions, send, release } = setup();
    const pressed = adoptions.adopt('c1', 'm1', 's1', 'x');
    adoptions.reset();
    release();
    expect(await pressed).toBe('failed');
    expect(send).not.toHaveBeenCalled();
    expect(adoptions.store.getState().items).toEqual({});
  });
});
