import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { ApiResponseError } from '../errors/api-response-error.ts';
import { callLurqUpdateAgentProfile } from '../islands/island-profile-api.ts';
import { createMemoryStorage } from '../storage/key-value-storage.ts';
import { control, signInByEmail, STAND_IN_API } from '../testing/stand-in.ts';
import { createCostumeLocalStore, getCostumeEntry, resolveCostumeAvatar } from './costume-local-store.ts';
import { COSTUME_PRESETS } from './costume-presets.ts';
import { encodeCostume } from './costume-value.ts';

const CAPTAIN = encodeCostume(COSTUME_PRESETS.find((preset) => preset.id === 'captain')!.costume);
const THIRD = '{"type":"octo","body":"c02","expression":"w05"}';

interface Card {
  spaceNo: string;
  agent: { name: string | null; avatar: string | null };
}

describe.skipIf(!STAND_IN_API)('costumes against the backend stand-in', () => {
  beforeEach(async () => {
    await control('POST', '/reset');
  });
  afterEach(() => vi.restoreAllMocks());

  async function signIn(email: string) {
    const { services } = await signInByEmail(createMemoryStorage(), email);
    const agentOf = async (spaceNo: string) => {
      const cards = (await services.httpClient.get('/api/spaces', { query: { avatarScope: 'global' } })) as Card[];
      return cards.find((card) => card.spaceNo === spaceNo)!.agent;
    };
    return { services, agentOf };
  }

  it('saves the octopus with exactly its avatar and a null name, and the name survives', async () => {
    const fetchSpy = vi.spyOn(globalThis, 'fetch');
    const mira = await signIn('mira@lurq.test');
    await callLurqUpdateAgentProfile(mira.services.httpClient, '1002', { avatar: CAPTAIN });
    const put = fetchSpy.mock.calls.find(([, init]) => init?.method === 'PUT')!;
    expect(String(put[0])).toContain('/api/spaces/1002/agent');
    expect(put[1]!.body).toBe(`{"name":null,"avatar":${JSON.stringify(CAPTAIN)}}`);
    expect(await mira.agentOf('1002')).toMatchObject({ name: 'Octo', avatar: CAPTAIN });
  });

  it('refuses the octopus of an island that does not allow it with 43101', async () => {
    const mira = await signIn('mira@lurq.test');
    const refused = await callLurqUpdateAgentProfile(mira.services.httpClient, '1004', { avatar: CAPTAIN }).catch(
      (error: unknown) => error,
    );
    expect(refused).toBeInstanceOf(ApiResponseError);
    expect((refused as ApiResponseError).code).toBe(43101);
    expect((await mira.agentOf('1004')).avatar).toBe('octopus-brown');
  });

  it('keeps showing a just-saved costume while the list reports the old one, then follows a third value', async () => {
    const mira = await signIn('mira@lurq.test');
    const theo = await signIn('theo@lurq.test');
    const old = (await mira.agentOf('1002')).avatar;
    const store = createCostumeLocalStore({
      storage: mira.services.storage,
      currentUserNo: () => '100001',
      memberAvatar: () => old,
    });
    await store.getState().hydrate();
    await callLurqUpdateAgentProfile(mira.services.httpClient, '1002', { avatar: CAPTAIN });
    store.getState().save('1002', 'ai', CAPTAIN);
    const shown = async () => {
      const server = (await mira.agentOf('1002')).avatar;
      store.getState().reconcile('1002', 'ai', server);
      return resolveCostumeAvatar(getCostumeEntry(store, '100001', '1002', 'ai'), server);
    };

    // Another server copy still answers with the value the save replaced.
    await callLurqUpdateAgentProfile(theo.services.httpClient, '1002', { avatar: old });
    expect(await shown()).toBe(CAPTAIN);

    await callLurqUpdateAgentProfile(theo.services.httpClient, '1002', { avatar: THIRD });
    expect(await shown()).toBe(THIRD);
    expect(getCostumeEntry(store, '100001', '1002', 'ai')).toEqual({ v: THIRD, base: THIRD });
  });
});
