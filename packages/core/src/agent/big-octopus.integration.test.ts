import { bigOctopusChangedSchema } from '@lurq/schemas';
import { beforeEach, describe, expect, it } from 'vitest';
import { createMemoryStorage } from '../storage/key-value-storage.ts';
import { createCoreStores } from '../stores/core-stores.ts';
import { control, requestCount, signInByEmail, STAND_IN_API } from '../testing/stand-in.ts';
import { createBigOctopusApi } from './big-octopus-api.ts';

const PAGES = 'GET /api/im/big-octopus/messages';

async function signedIn(email = 'mira@lurq.test') {
  const { services, session } = await signInByEmail(createMemoryStorage(), email);
  const stores = createCoreStores(services);
  const store = stores.bigOctopus;
  store.getState().setBigOctopusAccount(session.userNo, STAND_IN_API ?? '');
  return { services, store, userNo: session.userNo, api: createBigOctopusApi(services.httpClient) };
}

describe.skipIf(!STAND_IN_API)('the agent conversation against the backend stand-in', () => {
  beforeEach(async () => {
    await control('POST', '/reset');
  });

  it('pulls 20 pages of 1050 new agent messages in one run and the rest in a second', async () => {
    const { store, userNo } = await signedIn();
    expect(await store.getState().refreshBigOctopus()).toBe(true);
    const made = await control('POST', '/big-octopus/agent-messages', { userNo, count: 1050 });
    // the stand-in's own "big_octopus.changed" data is what the client accepts
    expect(bigOctopusChangedSchema.safeParse(made).success).toBe(true);
    await control('DELETE', '/counters');
    await store.getState().refreshBigOctopus('realtime');
    // one run stops after 20 pages of 50 and leaves the rest to the run it queued
    expect(store.getState().messages).toHaveLength(1000);
    await store.getState().refreshBigOctopus('realtime');
    expect(await requestCount(PAGES)).toBe(21);
    expect(store.getState().messages.at(-1)?.conversationSeq).toBe(1050);
    expect(store.getState().summary?.unreadCount).toBe(1050);
  });

  it('sends once per client id, and the agent answers', async () => {
    const { store, api, services } = await signedIn();
    await store.getState().refreshBigOctopus();
    const id = store.getState().summary?.conversationId ?? '';
    expect(await store.getState().sendBigOctopusText(id, 'cm-1', 'hello octopus')).toBe(true);
    const endpointId = await services.messaging.endpoints.ensureEndpointId();
    const again = await api.send({ clientMessageId: 'cm-1', senderEndpointId: endpointId, text: 'hello octopus' });
    expect(again.deduplicated).toBe(true);
    expect(store.getState().messages.filter((m) => m.clientMessageId === 'cm-1')).toHaveLength(1);
    expect(store.getState().looking).not.toBeNull();
    await expect
      .poll(
        async () => {
          await store.getState().refreshBigOctopus();
          return store.getState().messages.length;
        },
        { timeout: 8000 },
      )
      .toBe(2);
    expect(store.getState().looking).toBeNull();
  });

  it('a stale notification level write gets 409 and the mute toggle reads the version first', async () => {
    const { store, api } = await signedIn();
    await store.getState().refreshBigOctopus();
    const id = store.getState().summary?.conversationId ?? '';
    expect(await store.getState().toggleBigOctopusMute(id)).toBe(true);
    expect(store.getState().summary).toMatchObject({ notificationLevel: 'NONE', settingsVersion: 1 });
    await expect(api.updateNotificationSettings({ level: 'ALL', expectedVersion: 0 })).rejects.toMatchObject({
      code: 409,
    });
  });

  it('clearing the history empties the conversation for the user', async () => {
    const { store, userNo } = await signedIn();
    await control('POST', '/big-octopus/agent-messages', { userNo, count: 3 });
    await store.getState().refreshBigOctopus();
    expect(store.getState().messages).toHaveLength(3);
    const id = store.getState().summary?.conversationId ?? '';
    expect(await store.getState().clearBigOctopusHistory(id)).toBe(true);
    expect(store.getState().messages).toEqual([]);
    expect(store.getState().summary?.unreadCount).toBe(0);
  });

  it.each([
    ['404', 404],
    ['403', 403],
  ])('a %s on the probe makes the conversation unavailable', async (_name, status) => {
    const { store } = await signedIn();
    await store.getState().refreshBigOctopus();
    await control('POST', '/faults', { path: '/api/im/big-octopus/*', status, code: status, message: 'no' });
    await store.getState().refreshBigOctopus();
    expect(store.getState()).toMatchObject({ status: 'unavailable', summary: null });
  });

  it('a 503 on the first probe leaves a retryable error', async () => {
    const { store } = await signedIn();
    await control('POST', '/faults', { path: '/api/im/big-octopus/conversation', status: 503, code: 503 });
    await store.getState().refreshBigOctopus();
    expect(store.getState()).toMatchObject({ status: 'error', probeRetryable: true });
  });
});
