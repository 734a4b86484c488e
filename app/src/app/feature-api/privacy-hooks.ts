import {
  readIslandGuardEnabled,
  shouldHideMessageDetails,
  type PrivateModeController,
  type PrivateModeSnapshot,
} from '@lurq/core';
import { useEffect } from 'react';
import { useStore } from 'zustand';
import { useShallow } from 'zustand/react/shallow';
import { useAppServices, useAuthView, useCore } from './app-services';

/** The controller of the signed-in user's private-mode settings (`privateModeController`). */
export const usePrivateModeController = (): PrivateModeController => useAppServices().stores.privateMode;

/** Re-renders when the signed-in user changes, so answers that compare scopes are read again. */
const useSignedInUser = () => useAuthView((view) => (view.status === 'authed' ? (view.session?.userNo ?? null) : null));

/** The controller's snapshot; its `scope` tells whether it belongs to the signed-in user yet. */
export function usePrivateModeState(): PrivateModeSnapshot {
  const controller = usePrivateModeController();
  return useStore(
    controller,
    useShallow(({ scope, settings, ready, saving, failed, islands, revision, invalidatedSpaceNo }) => ({
      scope,
      settings,
      ready,
      saving,
      failed,
      islands,
      revision,
      invalidatedSpaceNo,
    })),
  );
}

/** Whether notifications must leave out names and texts: true unless confirmed otherwise for this user. */
export function useMessageDetailsHidden(): boolean {
  const controller = usePrivateModeController();
  useSignedInUser();
  return useStore(controller, (snapshot) => shouldHideMessageDetails(snapshot, controller.currentScope()));
}

/** The island's flag (some member left the island game), or null while unknown; asks for it when unset. */
export function useIslandPrivacy(spaceNo: string): boolean | null {
  const controller = usePrivateModeController();
  const userNo = useSignedInUser();
  const flag = useStore(controller, (snapshot) =>
    snapshot.scope !== null && snapshot.scope === controller.currentScope() ? snapshot.islands[spaceNo] : undefined,
  );
  useEffect(() => {
    if (flag === undefined && userNo !== null) void controller.getState().refreshIsland(spaceNo);
  }, [controller, flag, spaceNo, userNo]);
  return flag ?? null;
}

/** Whether the launch settings switch the island guard on (`islandGuardConfig.enabled`). */
export function useIslandGuardEnabled(): boolean {
  const settings = useStore(useCore().launch, (state) => state.result?.settings ?? null);
  return settings ? readIslandGuardEnabled(settings) : false;
}
