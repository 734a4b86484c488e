import { useCallback, useEffect, useState } from 'react';
import type { QuickBarOutcome, QuickBarSubmitIntent } from '@lurq/core';
import { useCore } from '../../../app/feature-api/app-services';
import { useI18n } from '../../../ui/i18n/i18n';
import { showToast } from '../../../ui/toast/toast-store';

const PERSONAL_HINT_KEY = '@lurq/quick_bar_personal_hint_v1';

/** Whether the first-use hint of the pin menu still shows: until the user has pinned or removed something. */
export function usePersonalHintPending(visible: boolean): boolean {
  const storage = useCore().storage;
  const [pending, setPending] = useState(false);
  useEffect(() => {
    if (!visible) return;
    let live = true;
    void storage.getItem(PERSONAL_HINT_KEY).then((value) => live && setPending(value !== '1'));
    return () => {
      live = false;
    };
  }, [storage, visible]);
  return pending;
}

/** The bar as it applies to one chat, kept current with the app's one quick-bar controller. */
export function usePersonalQuickBar(conversationId: string, focused: boolean) {
  const core = useCore();
  const bar = core.quickBar;
  const [, setTick] = useState(0);
  useEffect(() => bar.subscribe(() => setTick((n) => n + 1)), [bar]);
  const snapshot = bar.getConversationSnapshot(conversationId);
  const enabled = snapshot.enabled;
  // another device may have changed the bar while this chat was out of sight
  useEffect(() => {
    if (!enabled || !focused) return;
    const refresh = () => void bar.refresh();
    refresh();
    const onVisibility = () => {
      if (document.visibilityState === 'visible') refresh();
    };
    document.addEventListener('visibilitychange', onVisibility);
    // the network came back: edits made elsewhere meanwhile are read before the next one here
    const stopRetry = core.realtime.subscribeRetryNow(refresh);
    return () => {
      document.removeEventListener('visibilitychange', onVisibility);
      stopRetry();
    };
  }, [bar, core, enabled, focused]);
  return snapshot;
}

/**
 * Submits an edit and says how it went: limits offer the customisation sheet, removals and resets offer undo,
 * a lost race with another device says so.
 */
export function useQuickBarSubmit(
  conversationId: string,
  kind: 'group' | 'dm',
  openSheet: () => void,
  nameOf: (item: string) => string,
) {
  const core = useCore();
  const bar = core.quickBar;
  const { t } = useI18n();
  return useCallback(
    async (intent: QuickBarSubmitIntent, source: string): Promise<QuickBarOutcome> => {
      const custom = bar.getConversationSnapshot(conversationId).mode === 'custom';
      const outcome = await bar.submitForConversation(conversationId, intent, { kind, source });
      if (outcome.kind === 'ok' && (intent.type === 'pin' || intent.type === 'unpin')) {
        void core.storage.setItem(PERSONAL_HINT_KEY, '1');
      }
      const undo = outcome.receipt ? () => void bar.undo(outcome.receipt!, { kind, source: 'toast' }) : undefined;
      if (outcome.kind === 'limit') {
        showToast(t('chat.quickBar.limit'), { actionLabel: t('chat.quickBar.adjust'), onPress: openSheet });
      } else if (outcome.kind === 'conflict') {
        showToast(t('chat.quickBar.conflict'));
      } else if (outcome.kind === 'failed') {
        showToast(t('miniApp.pin.failed'));
      } else if (intent.type === 'pin') {
        showToast(t(custom ? 'chat.quickBar.pinnedChat' : 'chat.quickBar.pinned'));
      } else if (intent.type === 'unpin') {
        // the reminder and divination stay one press away in the attachment panel, and the toast says where
        const inPanel = intent.item === 'reminder' || intent.item === 'divination';
        const key = inPanel
          ? 'chat.quickBar.removedMiniApp'
          : custom
            ? 'chat.quickBar.removedChat'
            : 'chat.quickBar.removed';
        showToast(
          t(key, { name: nameOf(intent.item) }),
          undo ? { actionLabel: t('chat.quickBar.undo'), onPress: undo } : {},
        );
      } else if (intent.type === 'reset') {
        showToast(
          t('chat.quickBar.defaultsRestored'),
          undo ? { actionLabel: t('chat.quickBar.undo'), onPress: undo } : {},
        );
      } else if (intent.type === 'use_default') {
        showToast(t('chat.quickBar.useDefaultDone'));
      } else if (intent.type === 'set_default') {
        showToast(t('chat.quickBar.setDefaultDone'));
      }
      return outcome;
    },
    [bar, conversationId, core.storage, kind, nameOf, openSheet, t],
  );
}
