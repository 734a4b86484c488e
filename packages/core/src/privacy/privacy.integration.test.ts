import { privateModeSchema } from '@lurq/schemas';
import { beforeEach, describe, expect, it } from 'vitest';
import { parseStrict } from '../errors/validation-error.ts';
import { createMemoryStorage } from '../storage/key-value-storage.ts';
import { createCoreStores } from '../stores/core-stores.ts';
import { control, requestCount, signInByEmail, STAND_IN_API } from '../testing/stand-in.ts';
import { isPrivacyError } from './privacy-errors.ts';
import { messageDetailsHiddenNow, oysterPrivacyBlockReason } from './private-mode-answers.ts';

async function signedInController(email = 'mira@lurq.test') {
  const { services } = await signInByEmail(createMemoryStorage(), email);
  return createCoreStores(services).privateMode;
}

describe.skipIf(!STAND_IN_API)('private mode against the backend stand-in', () => {
  beforeEach(async () => {
    await control('POST', '/reset');
  });

  it('reads the settings in the client schema', async () => {
    const samples = (await control('GET', '/samples')) as Record<string, { data: unknown }>;
    expect(() => parseStrict(privateModeSchema, samples['GET /api/me/private-mode']?.data)).not.toThrow();
  });

  it('saves against the version, shows message details only once confirmed, and flags the partner island', async () => {
    const controller = await signedInController();
    expect(messageDetailsHiddenNow(controller)).toBe(true);
    await controller.getState().refresh();
    expect(messageDetailsHiddenNow(controller)).toBe(false);
    await controller.getState().update({ oysterDisabled: true });
    expect(controller.getState().settings).toMatchObject({ oysterDisabled: true, version: 1 });

    const theo = await signedInController('theo@lurq.test');
    await theo.getState().refresh();
    await theo.getState().refreshIsland('1001');
    expect(oysterPrivacyBlockReason(theo, '1001')).toBe('partner');
    expect(oysterPrivacyBlockReason(controller, '1001')).toBe('mine');
  });

  it.each([
    ['a wrong echo', { wrongEcho: true }, 'unconfirmed'],
    ['another owner', { otherUserNo: '100002' }, 'account_mismatch'],
  ] as const)('a save answered with %s fails, reads again once and stays usable', async (_, faults, code) => {
    const controller = await signedInController();
    await controller.getState().refresh();
    await control('POST', '/privacy/faults', { ...faults, times: 1 });
    await control('DELETE', '/counters');
    await expect(controller.getState().update({ numberSearchDisabled: true })).rejects.toSatisfy((error) =>
      isPrivacyError(error, code),
    );
    expect(await requestCount('GET /api/me/private-mode')).toBe(1);
    expect(controller.getState()).toMatchObject({ ready: true, settings: { numberSearchDisabled: true, version: 1 } });
  });
});
