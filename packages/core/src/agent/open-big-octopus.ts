import { BIG_OCTOPUS_PATH, type BigOctopusStore } from './big-octopus-store.ts';

export type BigOctopusOpenSource = 'list' | 'desktop' | 'push' | 'banner';

export interface OpenBigOctopusDeps {
  store: BigOctopusStore;
  signedIn(): boolean;
  currentPath(): string;
  navigate(path: string): void;
  /** The user and API base at the moment of the request; a change meanwhile drops it. */
  contextKey(): string;
}

/**
 * `openBigOctopus`: opens the agent's conversation. The list and the banner go at once (the summary is there);
 * a toast or a push goes at once to the conversation the store already holds (when it is the one named) and
 * refreshes beside it; for any other it refreshes first and goes only when the conversation exists and is the
 * one named.
 */
export async function openBigOctopus(
  deps: OpenBigOctopusDeps,
  source: BigOctopusOpenSource,
  conversationId?: string,
): Promise<boolean> {
  if (!deps.signedIn()) return false;
  const { store } = deps;
  const go = () => {
    if (deps.currentPath() === BIG_OCTOPUS_PATH) store.getState().requestLatest();
    else deps.navigate(BIG_OCTOPUS_PATH);
    return true;
  };
  if (source === 'list' || source === 'banner') {
    if (!store.getState().summary) return false;
    go();
    void store.getState().refreshBigOctopus('baseline');
    return true;
  }
  const known = store.getState().summary;
  if (known && (!conversationId || known.conversationId === conversationId)) {
    // Known to exist: the person sees it open at once, and the refresh brings it up to date beside it.
    go();
    void store.getState().refreshBigOctopus('baseline');
    return true;
  }
  const asked = deps.contextKey();
  await store.getState().refreshBigOctopus('baseline');
  if (deps.contextKey() !== asked) return false;
  const summary = store.getState().summary;
  if (!summary || (conversationId && summary.conversationId !== conversationId)) return false;
  return go();
}
