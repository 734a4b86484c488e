import { useCallback, useEffect, useRef } from 'react';
import { useStore } from 'zustand';
import { useAppServices } from '../../../app/feature-api/app-services';
import { showAlert } from '../../../ui/alert/alert-store';
import { useI18n } from '../../../ui/i18n/i18n';
import { showToast } from '../../../ui/toast/toast-store';

/** What the list does beyond opening rows: mark all read, hide a private chat (with undo), pins, refresh. */
export function useListActions() {
  const { core, stores } = useAppServices();
  const { t } = useI18n();
  const messaging = core.messaging;

  const markAllRead = useCallback(() => {
    showAlert('', t('conversations.markAllReadConfirm'), [
      { text: t('common.cancel'), style: 'cancel' },
      {
        text: t('common.confirm'),
        onPress: () => {
          void messaging.unread.markAllConversationsRead().then(({ failed }) => {
            if (failed > 0) showToast(t('conversations.markAllReadFailed'));
            else showToast(t('conversations.markAllReadDone'), { appearance: 'success' });
          });
        },
      },
    ]);
  }, [messaging, t]);

  const hideDm = useCallback(
    async (conversationId: string) => {
      const conversations = stores.conversations.getState();
      conversations.applyDmHidden(conversationId);
      try {
        await messaging.imApi.hideConversation(conversationId);
      } catch {
        showToast(t('group.hideDmFailed'));
        void conversations.syncLatest();
        return;
      }
      const undo = async () => {
        try {
          await messaging.imApi.unhideConversation(conversationId);
        } catch {
          showToast(t('conversations.hideDmUndoFailed'));
        }
        void stores.conversations.getState().syncLatest();
      };
      showToast(t('conversations.hideDmDone'), {
        actionLabel: t('conversations.hideDmUndo'),
        onPress: () => void undo(),
      });
    },
    [messaging, stores, t],
  );

  const wantedPin = useRef<{ conversationId: string; pinned: boolean } | null>(null);
  const togglePin = useCallback(
    (conversationId: string) => {
      const pins = stores.islandPins.getState();
      wantedPin.current = { conversationId, pinned: pins.pinned[conversationId] !== true };
      void pins.togglePin(conversationId);
    },
    [stores],
  );

  const refresh = useCallback(async () => {
    void stores.islandPins.getState().invalidate();
    if (!(await stores.conversations.getState().refresh())) showToast(t('conversations.refreshFailed'));
  }, [stores, t]);

  // a pin the server did not take is worth a word (an unconfirmed one is still shown and sent again); a read that
  // failed is not, so "failed" speaks only when the pin asked for here is not what the list shows
  const pinsError = useStore(stores.islandPins, (s) => s.error);
  useEffect(() => {
    const wanted = wantedPin.current;
    if (pinsError === 'conflict') showToast(t('conversations.pinsConflict'));
    else if (pinsError !== 'failed' || !wanted) return;
    else if ((stores.islandPins.getState().pinned[wanted.conversationId] === true) !== wanted.pinned) {
      showToast(t('conversations.pinsFailed'));
    }
    wantedPin.current = null;
  }, [pinsError, stores, t]);

  return { markAllRead, hideDm, togglePin, refresh };
}
