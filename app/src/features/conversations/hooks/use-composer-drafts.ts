import { useCallback, useSyncExternalStore } from 'react';
import { useAppServices } from '../../../app/feature-api/app-services';

type Drafts = Readonly<Record<string, string>>;

/** What the list needs of the composers' drafts store (`useChatDraftStore`, `messaging.drafts`). */
interface DraftSource {
  getState(): { byConversation: Drafts };
  subscribe(listener: () => void): () => void;
}

const NONE: Drafts = {};
const noSubscription = () => () => undefined;

/**
 * The composers' unsent texts by conversation. The drafts live with the composer in the messaging services; a
 * build whose messaging services hold no drafts store shows none.
 */
export function useComposerDrafts(): Drafts {
  const { core } = useAppServices();
  const messaging: { drafts?: DraftSource; imApi: unknown } = core.messaging;
  const source = messaging.drafts;
  const subscribe = useCallback(
    (listener: () => void) => (source ? source.subscribe(listener) : noSubscription()),
    [source],
  );
  return useSyncExternalStore(subscribe, () => source?.getState().byConversation ?? NONE);
}
