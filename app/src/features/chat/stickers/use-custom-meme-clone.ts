import { asCustomMeme, getCustomMemeAddErrorMessageKey } from '@lurq/core';
import { useCallback } from 'react';
import { useAppServices } from '../../../app/feature-api/app-services';
import { useMessaging } from '../../../app/feature-api/messaging-hooks';
import { useI18n } from '../../../ui/i18n/i18n';
import { showToast } from '../../../ui/toast/toast-store';

/** Adds someone else's custom sticker to the user's own: the server copies it, the copy goes first in the list. */
export function useCustomMemeClone(): (memeId: number) => Promise<boolean> {
  const { core, stores } = useAppServices();
  const messaging = useMessaging();
  const { t } = useI18n();
  return useCallback(
    async (memeId) => {
      if (core.auth.store.getState().status !== 'authed') return false;
      try {
        const meme = await messaging.imApi.memes.clone(memeId);
        await stores.customMemes.getState().insert(asCustomMeme(meme));
      } catch (error) {
        showToast(
          messaging.islandErrors.handleIslandError(error, 'message') ??
            t(getCustomMemeAddErrorMessageKey('clone', error)),
        );
        return false;
      }
      showToast(t('chat.customMemeAddSucceeded'));
      return true;
    },
    [core, messaging, stores.customMemes, t],
  );
}
