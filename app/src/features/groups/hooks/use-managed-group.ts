import { newerGroup, removeGroupMember, t, type IslandSummary } from '@lurq/core';
import type { CollaborationGroup, GroupAvailability } from '@lurq/schemas';
import { useCallback, useEffect, useRef, useState } from 'react';
import { useNavigate } from 'react-router';
import { useCore } from '../../../app/feature-api/app-services';
import { showAlert } from '../../../ui/alert/alert-store';
import { resetStackToTab } from '../../../ui/navigation/reset-stack-to-tab';
import { showToast } from '../../../ui/toast/toast-store';
import { groupErrorText } from './group-error-text';
import { useGroupSession } from './use-group-session';

/**
 * The group behind a collaboration island: read on open and again whenever the island's revision or membership
 * changes; removing a member and leaving, one at a time, each confirmed first.
 */
export function useManagedGroup(island: IslandSummary) {
  const core = useCore();
  const session = useGroupSession();
  const navigate = useNavigate();
  const details = island.collaborationGroup;
  const groupNo = details?.groupNo ?? '';
  const [group, setGroupState] = useState<CollaborationGroup | null>(null);
  const [availability, setAvailability] = useState<GroupAvailability | null>(null);
  const [busy, setBusy] = useState(false);
  const running = useRef(false);
  const setGroup = useCallback((next: CollaborationGroup) => setGroupState((held) => newerGroup(held, next)), []);

  useEffect(() => {
    if (!groupNo) return undefined;
    let live = true;
    Promise.all([session.api.get(groupNo), session.api.availability()]).then(
      ([found, available]) => {
        if (!live) return;
        setGroup(found);
        setAvailability(available);
      },
      (failure: unknown) => live && showToast(groupErrorText(failure)),
    );
    return () => {
      live = false;
    };
  }, [groupNo, session, setGroup, details?.revision, details?.membershipGeneration]);

  const run = (action: () => Promise<void>) => {
    if (running.current) return;
    running.current = true;
    setBusy(true);
    void action()
      .catch((failure: unknown) => showToast(groupErrorText(failure)))
      .finally(() => {
        running.current = false;
        setBusy(false);
      });
  };
  const syncList = () => core.messaging.conversations.getState().refresh();

  const remove = (userNo: string, name: string) =>
    showAlert(t('collaboration.removeConfirm', { name }), undefined, [
      { text: t('common.cancel'), style: 'cancel' },
      {
        text: t('collaboration.remove'),
        style: 'destructive',
        onPress: () =>
          run(async () => {
            setGroup(await removeGroupMember(session.api, groupNo, userNo));
            await syncList();
          }),
      },
    ]);

  const leave = () =>
    showAlert(t('collaboration.leaveConfirm'), undefined, [
      { text: t('common.cancel'), style: 'cancel' },
      {
        text: t('collaboration.leave'),
        style: 'destructive',
        onPress: () =>
          run(async () => {
            await session.api.leave(groupNo);
            core.messaging.islands.getState().invalidate();
            resetStackToTab(navigate, '/');
            await Promise.allSettled([core.auth.refreshSpaces(), syncList()]);
          }),
      },
    ]);

  return { group, availability, busy, remove, leave };
}
