import {
  callFeedbackSubmit,
  callLurqDeleteFriend,
  callLurqLeaveSpace,
  guardFeedbackText,
  t,
  type IslandMember,
  type IslandSummary,
} from '@lurq/core';
import { useNavigate } from 'react-router';
import { useCore } from '../../../app/feature-api/app-services';
import { showAlert } from '../../../ui/alert/alert-store';
import { resetStackToTab } from '../../../ui/navigation/reset-stack-to-tab';
import { showToast } from '../../../ui/toast/toast-store';

/** The other person of the island (the first one besides me), if any. */
export function partnerOf(island: IslandSummary): IslandMember | null {
  return island.members.filter((member) => member.participantType === 'USER')[1] ?? null;
}

export const isSoloIsland = (island: IslandSummary) => partnerOf(island) === null;

/** Leaving, removing the friend, and reporting or blocking the island's other person. */
export function useIslandDeparture(island: IslandSummary) {
  const core = useCore();
  const navigate = useNavigate();
  const messaging = core.messaging;

  const gone = async () => {
    messaging.islands.getState().invalidate();
    await Promise.allSettled([core.auth.refreshSpaces(), messaging.conversations.getState().refresh()]);
    resetStackToTab(navigate, '/');
  };

  const depart = async (write: () => Promise<void>) => {
    try {
      await write();
    } catch (error) {
      showAlert(messaging.islandErrors.handleIslandError(error, 'leave') ?? t('group.leaveFailed'));
      return;
    }
    await gone();
  };

  const leave = () => depart(() => callLurqLeaveSpace(core.httpClient, island.spaceNo));

  const deleteFriend = (keep: boolean) => {
    const partner = partnerOf(island);
    if (!partner?.userNo) return Promise.resolve(showAlert(t('group.leaveFailed')));
    return depart(() => callLurqDeleteFriend(core.httpClient, partner.userNo!, keep));
  };

  /** Files the report; false when it could not be sent (nothing else happens then). */
  const submitGuard = async (kind: 'REPORT' | 'BLOCK'): Promise<boolean> => {
    const partner = partnerOf(island);
    const text = guardFeedbackText({
      kind,
      spaceNo: island.spaceNo,
      conversationId: island.conversationId,
      memberId: partner?.personNo ?? partner?.participantId ?? null,
      memberName: partner?.displayName ?? '',
    });
    try {
      await callFeedbackSubmit(core.httpClient, text, 'complaint');
      return true;
    } catch {
      return false;
    }
  };

  const report = async () => {
    if (await submitGuard('REPORT')) showToast(t('group.guardReportDone'), { appearance: 'success' });
    else showAlert(t('group.guardReportFailed'));
  };

  const block = async () => {
    if (!(await submitGuard('BLOCK'))) return showAlert(t('group.guardBlockFailed'));
    await leave();
  };

  return { leave, deleteFriend, report, block };
}
