import {
  ApiResponseError,
  callLurqUpdateAgentProfile,
  callLurqUpdateMyProfile,
  t,
  type IslandSummary,
} from '@lurq/core';
import { useMemo } from 'react';
import { useCore } from '../../../app/feature-api/app-services';

/** The three names a settings page edits; each rejects with the text the sheet shows. */
export function useIslandEdits(island: IslandSummary | null) {
  const core = useCore();
  return useMemo(() => {
    const messaging = core.messaging;
    const failure = (error: unknown): Error => {
      if (!island) return new Error(t('me.saveFailed'));
      // a refusal may mean the island is gone for this account
      messaging.access.getState().verifyProfileAccessFailure(island.conversationId, error);
      const islandText = messaging.islandErrors.handleIslandError(error, 'profile');
      if (islandText) return new Error(islandText);
      if (error instanceof ApiResponseError && error.code === 400)
        return new Error(t('profile.setup.nicknameRejected'));
      return new Error(t('me.saveFailed'));
    };
    const guarded = async (capability: string, write: (island: IslandSummary) => Promise<void>) => {
      if (!island) throw new Error(t('me.saveFailed'));
      if (!messaging.checks.requireIslandCapability(island.conversationId, capability))
        throw new Error(t('island.unsupported'));
      try {
        await write(island);
      } catch (error) {
        throw failure(error);
      }
      void messaging.conversations.getState().syncLatest();
    };
    return {
      renameIsland: (name: string) =>
        guarded('group_title', async (target) => {
          await messaging.imApi.updateGroup(target.conversationId, { displayName: name });
          messaging.conversations.getState().applyGroupRename(target.conversationId, name);
        }),
      renameMe: (nickname: string) =>
        guarded('member_profile', (target) => callLurqUpdateMyProfile(core.httpClient, target.spaceNo, { nickname })),
      renameAgent: (name: string) =>
        guarded('agent_profile', async (target) => {
          await callLurqUpdateAgentProfile(core.httpClient, target.spaceNo, { name });
          messaging.conversations.getState().applyAgentRename(target.spaceNo, name);
        }),
    };
  }, [core, island]);
}
