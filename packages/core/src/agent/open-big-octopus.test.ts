import { describe, expect, it } from 'vitest';
import { createStore } from 'zustand/vanilla';
import type { BigOctopusState, BigOctopusStore } from './big-octopus-store.ts';
import { openBigOctopus, type BigOctopusOpenSource } from './open-big-octopus.ts';

function makeStore(conversationId: string | null, afterRefresh: string | null = conversationId) {
  const store = createStore(() => ({
    summary: conversationId ? { conversationId } : null,
    latestRequest: 0,
    refreshBigOctopus: async () => {
      store.setState({ summary: afterRefresh ? { conversationId: afterRefresh } : null });
      return true;
    },
    requestLatest: () => store.setState((s) => ({ latestRequest: s.latestRequest + 1 })),
  }));
  return store as unknown as BigOctopusStore & { getState(): BigOctopusState };
}

describe('opening the agent conversation', () => {
  it.each<[string, BigOctopusOpenSource, string | null, string | null, string | undefined, string, string[], number]>([
    ['from the list', 'list', 'bo-1', 'bo-1', undefined, '/', ['/chat/big-octopus'], 0],
    ['from the list before the summary', 'list', null, 'bo-1', undefined, '/', [], 0],
    ['from a toast for this conversation', 'desktop', null, 'bo-1', 'bo-1', '/', ['/chat/big-octopus'], 0],
    ['from a toast for the conversation already known', 'desktop', 'bo-1', null, 'bo-1', '/', ['/chat/big-octopus'], 0],
    ['from a toast for another conversation', 'desktop', 'bo-1', 'bo-1', 'bo-2', '/', [], 0],
    ['from a toast for one that turns out gone', 'desktop', null, null, 'bo-1', '/', [], 0],
    ['from a toast for another one that replaced it', 'desktop', 'bo-1', 'bo-2', 'bo-2', '/', ['/chat/big-octopus'], 0],
    ['from a toast while it is open', 'desktop', 'bo-1', 'bo-1', 'bo-1', '/chat/big-octopus', [], 1],
  ])('%s', async (_name, source, before, after, conversationId, path, navigated, latest) => {
    const store = makeStore(before, after);
    const paths: string[] = [];
    await openBigOctopus(
      { store, signedIn: () => true, currentPath: () => path, navigate: (to) => paths.push(to), contextKey: () => 'k' },
      source,
      conversationId,
    );
    expect(paths).toEqual(navigated);
    expect(store.getState().latestRequest).toBe(latest);
  });

  it('drops a toast request when the account changes while it refreshes', async () => {
    const store = makeStore(null, 'bo-1');
    let key = 'mira';
    const refresh = store.getState().refreshBigOctopus;
    store.setState({
      refreshBigOctopus: async () => {
        key = 'theo';
        return refresh();
      },
    });
    const paths: string[] = [];
    const opened = await openBigOctopus(
      { store, signedIn: () => true, currentPath: () => '/', navigate: (to) => paths.push(to), contextKey: () => key },
      'desktop',
      'bo-1',
    );
    expect(opened).toBe(false);
    expect(paths).toEqual([]);
  });
});
