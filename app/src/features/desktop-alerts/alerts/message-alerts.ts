import {
  collectUnreadIncreases,
  conversationPathFor,
  normalizeDesktopConversation,
  snapshotUnread,
  toastRouteOf,
  type AlertIsland,
  type UnreadIncrease,
  type UnreadCounts,
} from '@lurq/core';
import type { AgentMessage, AlertConversationsState, MessageAlertsDeps } from './alert-deps';
import {
  notificationPermission,
  quietly,
  redrawBadge,
  sendMessageNotification,
  sendTrayPreview,
  soundOrHint,
} from './alert-outputs';

/** One ready state of the conversation store and the context it arrived in. */
interface Update<I extends AlertIsland> {
  epoch: number;
  contextKey: string;
  state: AlertConversationsState<I>;
}

function findConversation<I extends AlertIsland>(islands: readonly I[], conversationId: string) {
  for (const island of islands) {
    if (island.conversationId === conversationId) return { island, direct: false };
    if (island.directAi?.conversationId === conversationId) return { island, direct: true };
  }
  return null;
}

/**
 * The page's desktop alerts for new messages: the badge, the tray preview, and for each message that arrives while
 * the window is not focused a toast, the sound, an attention request and the blinking tray. Runs until the
 * returned stop; nothing of it outlives an account switch (the store goes idle in between).
 */
export function startMessageAlerts<I extends AlertIsland>(deps: MessageAlertsDeps<I>): () => void {
  const { conversations } = deps;
  let disposed = false;
  let epoch = 0;
  let snapshot: UnreadCounts | null = null;
  let lastIslands: readonly I[] = [];

  const take = (state: AlertConversationsState<I>): Update<I> => ({ epoch, contextKey: deps.contextKey(), state });
  const currentContext = (update: Update<I>) =>
    !disposed && update.epoch === epoch && deps.contextKey() === update.contextKey;

  /** The store still shows what the update showed: the same list while ready, or still no list. */
  const sameView = (update: Update<I>) => {
    const now = conversations.getState();
    return update.state.status === 'ready'
      ? now.status === 'ready' && now.groups === update.state.groups
      : now.status !== 'ready';
  };

  function refreshTray(update: Update<I>): void {
    const islands = update.state.status === 'ready' ? update.state.groups : [];
    void sendTrayPreview(deps, islands, () => currentContext(update) && sameView(update));
  }

  /** The conversation still has the unread message the update announced, and nobody is looking. */
  function stillUnread(update: Update<I>, conversationId: string): boolean {
    if (!currentContext(update) || !deps.signedIn() || deps.hasFocus()) return false;
    const now = conversations.getState();
    if (now.status !== 'ready' || Object.hasOwn(now.notificationBaselinePending, conversationId)) return false;
    const then = findConversation(update.state.groups, conversationId);
    const found = findConversation(now.groups, conversationId);
    if (!then || !found || then.direct !== found.direct) return false;
    if (found.direct) {
      const [was, is] = [then.island.directAi, found.island.directAi];
      return !!was && !!is && is.unreadCount > 0 && is.lastMessagePreview === was.lastMessagePreview;
    }
    const [was, is] = [then.island, found.island];
    return (
      is.unreadCount > 0 &&
      is.lastMessagePreview === was.lastMessagePreview &&
      is.notificationSettings?.version === was.notificationSettings?.version &&
      !deps.isMuted(is)
    );
  }

  async function alertIncreases(update: Update<I>, increases: UnreadIncrease[]): Promise<void> {
    void notificationPermission(deps).then((granted) => {
      if (!increases.some((increase) => stillUnread(update, increase.conversationId))) return;
      void soundOrHint(deps, granted);
      if (deps.path === 'windows') {
        quietly(() => deps.shell.requestUserAttention());
        quietly(() => deps.shell.setTrayAlert(true));
      }
    });
    for (const increase of increases) {
      await deps.ensureCatalog(increase.preview ? [increase.preview] : []).catch(() => undefined);
      const guard = () => stillUnread(update, increase.conversationId);
      if (!guard()) continue;
      await sendMessageNotification(deps, {
        title: increase.groupDisplayName ?? deps.t('conversations.dmTitle'),
        body: deps.localize(increase.preview),
        route: toastRouteOf(increase),
        guard,
      });
    }
  }

  function onReady(state: AlertConversationsState<I>): void {
    const previous = snapshot;
    snapshot = snapshotUnread(state.groups);
    lastIslands = state.groups;
    redrawBadge(deps, state.groups);
    const update = take(state);
    refreshTray(update);
    // The first list after a start, a switch or a reload only sets the baseline.
    if (previous === null || deps.hasFocus()) return;
    const increases = collectUnreadIncreases(previous, state.groups, state.notificationBaselinePending, deps.isMuted);
    if (increases.length > 0) void alertIncreases(update, increases);
  }

  async function onAgentMessage(message: AgentMessage): Promise<void> {
    const allowed = () => !disposed && !deps.hasFocus() && message.canNotify();
    if (!allowed()) return;
    let enabled: boolean;
    try {
      enabled = (await deps.notificationSettings()).imMessageEnabled;
    } catch {
      return;
    }
    if (!enabled || !allowed()) return;
    await deps.ensureCatalog([message.text]).catch(() => undefined);
    await sendMessageNotification(deps, {
      title: deps.t('bigOctopus.name'),
      body: deps.localize(message.text),
      route: { conversationId: message.conversationId, conversationType: 'BIG_OCTOPUS' },
      guard: allowed,
    });
    void soundOrHint(deps, await notificationPermission(deps));
  }

  function openConversation(payload: unknown): void {
    const request = normalizeDesktopConversation(payload);
    if (request.kind === 'bigOctopus') {
      if (request.conversationId) deps.agent?.open(request.conversationId);
      return;
    }
    const path = conversationPathFor(request, deps.currentPath(), (id) =>
      conversations.getState().groups.some((island) => island.directAi?.conversationId === id),
    );
    if (path !== null) deps.navigate(path);
  }

  let hidden = deps.privacy.detailsHidden();
  const stops = [
    conversations.subscribe((state, previous) => {
      if (state.status === 'idle' && previous.status !== 'idle') {
        snapshot = null;
        lastIslands = [];
        epoch += 1;
      } else if (state.status === 'ready' && state !== previous) {
        onReady(state);
      }
    }),
    deps.privacy.subscribe(() => {
      const now = deps.privacy.detailsHidden();
      if (now === hidden) return;
      hidden = now;
      refreshTray(take(conversations.getState()));
    }),
    deps.agent?.subscribeUnread(() => redrawBadge(deps, lastIslands)) ?? (() => undefined),
    deps.agent?.subscribeMessages((message) => void onAgentMessage(message)) ?? (() => undefined),
    deps.shell.onOpenConversation(openConversation),
    deps.subscribeFocus(() => quietly(() => deps.shell.setTrayAlert(false))),
  ];
  if (conversations.getState().status === 'ready') onReady(conversations.getState());

  return () => {
    disposed = true;
    for (const stop of stops) stop();
  };
}
