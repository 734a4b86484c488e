import { createMessageLinkOpener, getAppBuildConfig, t, type MessageLinkOpener } from '@lurq/core';
import { useCallback } from 'react';
import { useAppServices } from '../../../app/feature-api/app-services';
import { useToastStore } from '../../../ui/toast/toast-store';
import { perPage } from './per-page';

/** The page's link opener: verdicts of the link check are remembered for the session of this account. */
export const messageLinkOpener = perPage<MessageLinkOpener>('chat.messageLinks', ({ core }) =>
  createMessageLinkOpener({
    checkLink: (url, messageId, signal) => core.messaging.imApi.checkLink(url, messageId, { signal }),
    openExternal: (url) => core.shell.openExternalLink(url),
    trustedHostSuffixes: getAppBuildConfig().trustedHostSuffixes,
  }),
);

/**
 * Opens a link pressed in a message or its preview: normalised, checked by the server (unless it is one of our
 * own hosts), then handed to the system browser. A failure is told in a toast.
 */
export function useMessageLinkPress(): (url: string, messageId: string | null) => void {
  const services = useAppServices();
  return useCallback(
    (url, messageId) => {
      void messageLinkOpener(services)
        .pressMessageLink(url, messageId)
        .then((result) => {
          if (result.status === 'failed') useToastStore.getState().show(t(result.key));
        });
    },
    [services],
  );
}
