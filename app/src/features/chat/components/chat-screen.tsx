import { useCallback, useEffect, useMemo, useRef, useState } from 'react';
import { useStore } from 'zustand';
import { useLatest } from '../../../ui/hooks/use-latest';
import { useNavigate } from 'react-router';
import { useAppServices, useCoreStore } from '../../../app/feature-api/app-services';
import { goBackOrHome, useRouteAvailable, useScreenFocused } from '../../../app/feature-api/layout-hooks';
import {
  useChat,
  useCrossRegionGroup,
  useIslandCapabilities,
  useMessaging,
} from '../../../app/feature-api/messaging-hooks';
import { useColorMode } from '../../../ui/color-mode/color-mode-store';
import { hasEscClaim } from '../../../ui/esc/esc-claims';
import { useI18n } from '../../../ui/i18n/i18n';
import { useReducedMotion } from '../../../ui/motion/use-reduced-motion';
import { registerToastInset, showToast } from '../../../ui/toast/toast-store';
import { showAlert } from '../../../ui/alert/alert-store';
import { color } from '../../../ui/tokens/color';
import { ChatRowActionsProvider, type ChatRowActions, type ChatRowState } from '../bubbles/chat-row-view';
import { quoteStateOf } from '../bubbles/quoted-message-block';
import { ChatRowHooksProvider, type ChatRowHooks } from '../bubbles/row-renderers';
import { useChatCardRows } from '../cards/use-chat-cards';
import { ChatComposer, type ChatComposerHandle } from '../composer/chat-composer';
import { useChatEscape } from '../hooks/use-chat-escape';
import { useReachabilityPoll } from '../hooks/use-reachability-poll';
import { useSenderProfileOpener } from '../hooks/use-sender-profile';
import { SELECTION_LIMIT, useSelection } from '../hooks/use-selection';
import { useMessageRowHooks } from '../message-actions/use-message-row-hooks';
import { useReactionCatalogRefresh } from '../reactions/use-reaction-catalog-refresh';
import { StickersPage } from '../stickers/stickers-page';
import { ListPills } from '../list/list-pills';
import { ListEmpty, MessageList } from '../list/message-list';
import { useChatList } from '../list/use-chat-list';
import type { ChatRow } from '../rows/chat-row-types';
import { buildImageGallery, canPreviewImage, findGalleryIndex } from '../rows/image-gallery';
import { ChatQuickBar } from '../quick-bar/chat-quick-bar';
import { QuickBarHost } from '../quick-bar/quick-bar-host';
import { QuickBarPanelEntries } from '../quick-bar/quick-bar-panel-entries';
import { ChatHeader } from './chat-header';
import { AgentStatusLine } from '../../../ui/agent/agent-status-line';
import { useShownActivity } from '../../../ui/agent/use-shown-activity';
import { reeditRecalled } from './reedit-recalled';
import { ChatHint, ChatLoadFailed, ChatSkeleton, ChatUnavailable, PrivateChatBanner } from './chat-body-states';
import { chatIdentity, findIsland, partnerLeft } from './chat-identity';
import { SelectionBar } from './selection-bar';
import { useChatRows } from './use-chat-rows';
import { useStopVoiceWhen } from '../voice/use-stop-voice-when';
import { useVoiceMenu } from '../voice/use-voice-menu';
import { COMPOSER_VOICE } from '../voice/composer-voice';
import { useChatViewers } from '../viewers/use-chat-viewers';
import { PrivateChatSheet } from '../private-sheet/private-chat-sheet';
import { PrivateSheetContext } from '../private-sheet/private-sheet-context';
import { usePrivateSheet } from '../private-sheet/use-private-sheet';

const NO_HOOKS: ChatRowHooks = {};

/** Toasts clear the composer while a chat is in front. */
const QUICK_BAR_TOTAL_H = 42;

export interface ChatScreenProps {
  conversationId: string;
  kind: 'group' | 'dm';
  jumpSeq?: number | null;
  /** Inside the split pane: no back button; leaving clears the pane. */
  embedded?: boolean;
  /** Inside the private-chat sheet of a group. */
  sheetMode?: boolean;
  onCloseSheet?: () => void;
  sheetGroupTitle?: string;
  sheetSize?: { expanded: boolean; onToggle: () => void } | null;
  /** False while a sheet over this chat hides it: no read receipts meanwhile. */
  readEnabled?: boolean;
  /** Extra rows hooks (the private-chat sheet's opener, later renderers). */
  hooks?: ChatRowHooks;
}

/** The one screen on which a conversation is read and written. */
export function ChatScreen(props: ChatScreenProps) {
  const { conversationId, kind, embedded = false, sheetMode = false } = props;
  const { t, locale } = useI18n();
  const { core, stores } = useAppServices();
  const messaging = useMessaging();
  const navigate = useNavigate();
  const focused = useScreenFocused();
  const mode = useColorMode();
  const reducedMotion = useReducedMotion();
  const island = useCoreStore('conversations', (s) => findIsland(s.groups, conversationId));
  const conversationsIdle = useCoreStore('conversations', (s) => s.status === 'idle');
  const can = useIslandCapabilities(conversationId);
  const userNo = core.currentUserNo();
  const selection = useSelection(() => showToast(t('chat.selectLimitReached', { count: SELECTION_LIMIT })));
  const [deleting, setDeleting] = useState(false);
  const [host, setHost] = useState<HTMLElement | null>(null);
  // the island's private chat in a sheet over the group chat, which reads nothing meanwhile
  const privateSheet = usePrivateSheet(conversationId, kind === 'group' && !sheetMode && can('direct_ai'));
  const sheetControl = useMemo(
    () => (kind === 'group' && !sheetMode ? { request: privateSheet.request, busy: privateSheet.busy } : null),
    [kind, sheetMode, privateSheet.request, privateSheet.busy],
  );
  const composer = useRef<ChatComposerHandle>(null);
  useEffect(() => {
    if (privateSheet.open) composer.current?.closePanel();
  }, [privateSheet.open]);

  const readAllowed = (props.readEnabled ?? true) && !privateSheet.open;
  const chat = useChat(conversationId, {
    readEnabled: readAllowed,
    shouldShowLooking: () => kind !== 'group',
    getReadingAnchor: () => list.readingAnchor(),
    onReadingAnchorRestored: (seq) => void list.jumpTo(seq),
  });
  const ready = chat.phase === 'ready';
  const agentTyping = useStore(core.agentTyping, (s) => s.typing[conversationId]?.phase);
  const agentRun = useStore(core.agentActivity, (s) => s.entries[conversationId]?.run);
  const interpreting = useStore(core.agentInterpret, (s) =>
    s.pending[conversationId]?.status === 'pending' ? s.pending[conversationId].kind : null,
  );
  const activity = useShownActivity(agentRun);
  useEffect(() => {
    if (!focused) return undefined;
    core.agentActivity.getState().open(conversationId);
    return () => core.agentActivity.getState().close(conversationId);
  }, [core, conversationId, focused]);

  useEffect(() => {
    if (conversationsIdle) void messaging.conversations.getState().load();
  }, [conversationsIdle, messaging]);
  useReactionCatalogRefresh(focused);

  const rows = useChatRows({
    conversationId,
    kind,
    messages: chat.messages,
    pending: chat.pending,
    participants: chat.participants,
    myParticipantId: chat.myParticipantId,
    myUserNo: userNo,
    localMedia: chat.localMedia,
    playOnceMessageIds: chat.playOnceMessageIds,
    reducedMotion,
  });

  const onViewableRows = useChatCardRows(conversationId, rows, { focused, readAllowed });
  const toast = useCallback((key: string) => showToast(t(key)), [t]);
  const list = useChatList({
    conversationId,
    rows,
    ready,
    focused,
    hasMoreOlder: chat.hasMoreOlder,
    loadingOlder: chat.loadingOlder,
    jumpActive: chat.jumpState !== null,
    jumpSeq: props.jumpSeq ?? null,
    myParticipantId: chat.myParticipantId,
    participants: chat.participants,
    unreadPillEnabled: props.jumpSeq == null,
    rowWidth: 262,
    messaging,
    loadOlder: chat.loadOlder,
    loadNewer: chat.loadNewer,
    jumpToSeq: chat.jumpToSeq,
    returnToLatest: chat.returnToLatest,
    toast,
  });

  // while in front, toasts sit above the composer
  useEffect(() => (focused ? registerToastInset(QUICK_BAR_TOTAL_H) : undefined), [focused]);

  const identity = chatIdentity(kind, island, chat.participants, t);
  const leave = useCallback(() => {
    if (sheetMode) props.onCloseSheet?.();
    else if (embedded) stores.splitPane.getState().clear();
    else goBackOrHome(navigate);
  }, [sheetMode, embedded, stores, navigate, props]);

  // Escape leaves selection mode first, then the chat: the split pane has no route to go back from, and a
  // chat page opened afresh has no history, so the chat leaves by itself rather than through the app's go-back
  useChatEscape(focused, () => (selection.mode !== null ? selection.exit() : leave()), hasEscClaim);

  const listed = island?.remote === true;
  const refreshIslands = useCallback(
    () =>
      void messaging.islands
        .getState()
        .refreshGroups()
        .catch(() => undefined),
    [messaging],
  );
  useReachabilityPoll(focused && listed && chat.phase !== 'terminal', refreshIslands);

  const groupSettings = useRouteAvailable('group/[conversationId]');
  const crossRegion = useCrossRegionGroup(conversationId);
  const voiceMenu = useVoiceMenu();
  useStopVoiceWhen(!focused);
  const message = useMessageRowHooks({
    voice: voiceMenu,
    messages: chat.messages,
    myParticipantId: chat.myParticipantId,
    can,
    crossRegion,
    recall: chat.recall,
    deleteForMe: chat.deleteForMe,
    onQuote: (picked) => messaging.composerQuotes.getState().quoteMessage(conversationId, picked),
    onMultiSelect: (picked) => {
      const row = rows.find((r) => r.kind === 'message' && r.messageId === picked.messageId);
      selection.enter('messages', row);
    },
  });
  const extraHooks = props.hooks ?? NO_HOOKS;
  const openSenderProfile = useSenderProfileOpener(conversationId, kind, chat.participants);
  const viewers = useChatViewers();
  const rowHooks = useMemo(
    () => ({ openSenderProfile, ...viewers.hooks, ...message.hooks, ...extraHooks }),
    [openSenderProfile, viewers.hooks, message.hooks, extraHooks],
  );
  // one object for the chat's life, so rows do not redraw when the screen does
  const live = useLatest({ chat, list, rows, rowHooks, selection, userNo });
  const actions = useMemo<ChatRowActions>(
    () => ({
      retry: (row) => {
        if (row.clientMessageId) live.current.chat.retry(row.clientMessageId);
      },
      pressQuote: (_row, quote) => {
        if (quoteStateOf(quote) === 'AVAILABLE' && quote.conversationSeq != null) {
          void live.current.list.jumpTo(quote.conversationSeq);
        } else toast('chat.jumpTargetMissing');
      },
      reedit: (messageId) => void reeditRecalled(messaging, live.current.userNo, conversationId, messageId),
      openImage: (row) => {
        const viewer = live.current.rowHooks.openImageViewer;
        if (!canPreviewImage(row.image) || !viewer) return;
        // built when an image is opened, not on every new message of a long history
        const { gallery: shown, index } = findGalleryIndex(buildImageGallery(live.current.rows), row.image);
        viewer(shown, index);
      },
      playedOnce: (messageId) => live.current.chat.consumePlayOnce(messageId),
      toggleSelected: (row) => void live.current.selection.toggle(row),
    }),
    [toast, messaging, conversationId, live],
  );

  const epoch = `${mode}|${locale}`;
  const rowState = useCallback(
    (row: ChatRow): ChatRowState => {
      const id = row.kind === 'message' ? row.messageId : row.id;
      return {
        selecting: selection.mode !== null,
        selected: !!id && selection.ids.has(id),
        pressed: !!id && id === message.openMessageId,
        epoch,
      };
    },
    [selection.mode, selection.ids, epoch, message.openMessageId],
  );

  const deleteSelected = () => {
    const ids = [...selection.ids];
    if (ids.length === 0) return;
    showAlert(
      ids.length === 1 ? t('chat.deleteConfirmTitle') : t('chat.deleteSelectedConfirmTitle', { count: ids.length }),
      undefined,
      [
        { text: t('common.cancel'), style: 'cancel' },
        {
          text: t('chat.actionDelete'),
          style: 'destructive',
          onPress: () => {
            setDeleting(true);
            void chat.deleteForMe(ids, { waitForServer: true }).then((result) => {
              setDeleting(false);
              if (result === 'ok') selection.exit();
              else toast('chat.deleteFailed');
            });
          },
        },
      ],
    );
  };

  const title = sheetMode ? `${identity.title} · ${t('collaboration.private')}` : identity.title;
  const connected = chat.wsStatus === 'ready' || ready;
  const subtitle = sheetMode
    ? t('collaboration.privateSource', { name: props.sheetGroupTitle ?? '' })
    : !connected
      ? t('chat.statusConnecting')
      : kind === 'dm'
        ? t('chat.dmHeaderSubtitle', { name: identity.aiName })
        : null;
  const agentPhase = agentTyping;
  const badge =
    kind === 'group' && connected && !agentPhase && !activity && !interpreting && partnerLeft(island, chat.participants)
      ? t('group.partnerLeftBadge')
      : null;
  const status = sheetMode ? null : (
    <AgentStatusLine
      phase={agentPhase}
      activity={activity}
      interpreting={interpreting}
      agentName={identity.aiName}
      connected={connected}
      connectionLabel={t('chat.statusConnecting')}
      idleText={subtitle}
    />
  );
  const aiPending = island?.collaborationGroup && island.collaborationGroup.aiAvailability !== 'READY';
  const emptyText =
    aiPending && island?.collaborationGroup?.aiAvailability === 'PENDING_INTEGRATION'
      ? t('conversations.groupSubtitle')
      : t('chat.empty', { name: identity.aiName });

  let body;
  if (chat.phase === 'loading') body = <ChatSkeleton />;
  else if (chat.phase === 'error') body = <ChatLoadFailed onRetry={chat.reload} />;
  else if (chat.phase === 'terminal') body = <ChatUnavailable onBack={leave} />;
  else {
    body = (
      <MessageList
        scroller={list.scroller}
        rowState={rowState}
        highlightedId={list.highlightedId}
        empty={<ListEmpty text={emptyText} />}
        onViewableRows={onViewableRows}
        overlay={
          <ListPills
            newMessages={list.newMessages}
            onShowNewest={list.showNewest}
            backToLatest={list.backToLatest}
            unread={list.unreadPill}
            onUnread={list.pressUnreadPill}
          />
        }
      />
    );
  }

  const selecting = selection.mode !== null;
  return (
    <ChatRowHooksProvider hooks={rowHooks}>
      <ChatRowActionsProvider value={actions}>
        <PrivateSheetContext.Provider value={sheetControl}>
          <section
            ref={setHost}
            data-testid="chat-screen"
            data-conversation-id={conversationId}
            style={{
              height: '100%',
              display: 'flex',
              flexDirection: 'column',
              background: color.bgApp,
              minWidth: 0,
            }}
          >
            <ChatHeader
              conversationId={conversationId}
              kind={kind}
              title={title}
              subtitle={subtitle}
              subtitleBadge={badge}
              status={status}
              avatar={identity.avatar}
              onBack={!embedded && !sheetMode ? leave : undefined}
              onClose={sheetMode ? props.onCloseSheet : undefined}
              onTitlePress={
                kind === 'group' && groupSettings && !sheetMode
                  ? () => void navigate(`/group/${encodeURIComponent(conversationId)}?source=chat-header`)
                  : undefined
              }
              showEntries={!sheetMode}
              selection={selecting ? { count: selection.ids.size, onClose: selection.exit } : null}
              sheetSize={props.sheetSize ?? null}
            />
            {kind === 'dm' ? <PrivateChatBanner name={identity.aiName} /> : null}
            <div style={{ flex: 1, minHeight: 0, display: 'flex', flexDirection: 'column' }}>{body}</div>
            {selecting ? (
              <SelectionBar count={selection.ids.size} busy={deleting} onDelete={deleteSelected} />
            ) : chat.phase === 'terminal' ? null : (
              <>
                {listed && island?.reachable === false ? <ChatHint text={t('island.connectionUnstable')} /> : null}
                {aiPending ? <ChatHint text={t('collaboration.chatAiPending')} /> : null}
                <QuickBarHost conversationId={conversationId} kind={kind} agentName={identity.aiName} focused={focused}>
                  <ChatComposer
                    ref={composer}
                    conversationId={conversationId}
                    kind={kind}
                    aiName={identity.aiName}
                    focused={focused}
                    // nothing is sent before the history is in, and not where the island takes text away
                    disabled={!ready || !can('text')}
                    textOnly={kind === 'dm' && listed}
                    voice={can('voice') && !(kind === 'dm' && listed) ? COMPOSER_VOICE : undefined}
                    shouldShowLooking={() => kind !== 'group'}
                    StickersPage={StickersPage}
                    quickBar={<ChatQuickBar />}
                    panelEntries={(closePanel) => <QuickBarPanelEntries closePanel={closePanel} />}
                    onAttachmentPanelOpen={() => {
                      if (chat.jumpState) list.backToLatest?.press();
                      else {
                        chat.returnToLatest();
                        list.scroller.scrollToEnd(false);
                      }
                    }}
                  />
                </QuickBarHost>
              </>
            )}
            {message.element}
            {viewers.element}
            {sheetControl ? (
              <PrivateChatSheet
                open={privateSheet.open}
                expanded={privateSheet.expanded}
                host={host}
                onClose={privateSheet.close}
                onClosed={privateSheet.closed}
              >
                {privateSheet.shownId ? (
                  <ChatScreen
                    key={privateSheet.shownId}
                    conversationId={privateSheet.shownId}
                    kind="dm"
                    sheetMode
                    onCloseSheet={privateSheet.close}
                    sheetGroupTitle={identity.title}
                    sheetSize={{ expanded: privateSheet.expanded, onToggle: privateSheet.toggleSize }}
                  />
                ) : null}
              </PrivateChatSheet>
            ) : null}
          </section>
        </PrivateSheetContext.Provider>
      </ChatRowActionsProvider>
    </ChatRowHooksProvider>
  );
}
