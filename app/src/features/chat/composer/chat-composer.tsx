import { readComposerMediaMode, withQuietAgentMention, type InlineEmoji, type QuoteRef } from '@lurq/core';
import {
  forwardRef,
  useCallback,
  useImperativeHandle,
  useMemo,
  useRef,
  useState,
  type ComponentType,
  type ReactNode,
} from 'react';
import { useStore } from 'zustand';
import { useCore } from '../../../app/feature-api/app-services';
import { useIslandCapabilities, useMessaging } from '../../../app/feature-api/messaging-hooks';
import { useI18n } from '../../../ui/i18n/i18n';
import { IconButton } from '../../../ui/primitives/icon-button';
import { showToast } from '../../../ui/toast/toast-store';
import { color } from '../../../ui/tokens/color';
import { CameraSheet } from './camera/camera-sheet';
import { Composer } from './composer';
import type { InlineEmojiInputHandle } from './editor/inline-emoji-input';
import { useInlineEmojiCatalogs } from './editor/use-inline-emoji-catalog';
import { limitToastKey } from './media/media-policy';
import { useComposerMedia } from './media/use-composer-media';
import { useComposerMediaViewer } from '../viewers/use-composer-media-viewer';
import { mentionableParticipants } from './mentions/mentions';
import { AttachmentPanel, type PanelPage } from './panel/attachment-panel';
import { InlineEmojiPicker } from './panel/inline-emoji-picker';
import { useRecentInlineEmoji } from './panel/use-recent-inline-emoji';
import { senderName } from './quote/composer-quote';
import { quoteRefOf } from './submit/quote-ref';
import { usePanelActions } from './use-panel-actions';
import { useComposerQuote } from './use-composer-quote';
import { useComposerSend } from './use-composer-send';
import { useComposerText } from './use-composer-text';
import { useChatIntents } from './use-chat-intents';

/** Out of sight but present, so the shell's chooser and automation both reach it. */
const VISUALLY_HIDDEN = { position: 'absolute', width: 1, height: 1, opacity: 0, overflow: 'hidden' } as const;

/** What the stickers page and the voice bar are handed. */
export interface ComposerSlotApi {
  conversationId: string;
  /** The quote to answer with, if one is set. */
  quote: QuoteRef | undefined;
  insertEmoji(emoji: InlineEmoji): void;
  /** The inline emoji picker, when the island offers emoji. */
  emojiPicker: ReactNode | null;
  closePanel(): void;
  /** Call after something was sent from the slot: the quote is used up. */
  onSent(): void;
}

/** The voice toggle's offer: the hold-to-talk bar shown in voice mode. */
export interface ComposerVoice {
  Bar: ComponentType<ComposerSlotApi>;
  /** The text key to toast instead of entering voice mode (recording is not possible here), or null. */
  unavailableKey?(): string | null;
}

export interface ChatComposerProps {
  conversationId: string;
  /** The chat screen disables it unless the chat is ready (and in text-only chats without "text"). */
  disabled?: boolean;
  /** "group" turns mentions on and keeps the agent's "looking" indicator off; by default an island's private AI chat is "dm". */
  kind?: 'group' | 'dm';
  /** Whether the agent's "looking" indicator may start for a text; by default only outside group chats. */
  shouldShowLooking?(text: string): boolean;
  /** Only text and inline emoji: no album, camera, stickers, paste of images or quote. */
  textOnly?: boolean;
  /** The chat's AI name: the placeholder of direct-AI chats and the AI's mention. */
  aiName?: string | null;
  /** False while the chat is not in front: a prefill intent waits until it is. */
  focused?: boolean;
  /** The attachment panel opened: the list goes back to the newest messages. */
  onAttachmentPanelOpen?(): void;
  onPressImage?(clientMessageId: string): void;
  onPressVideo?(clientMessageId: string): void;
  /** The stickers page; without it the page is the inline emoji picker (when the island offers emoji). */
  StickersPage?: ComponentType<ComposerSlotApi>;
  voice?: ComposerVoice;
  /** The quick bar's place above the input. */
  quickBar?: ReactNode;
  /** Entries the attachment panel's actions page shows after album and camera; each closes the panel. */
  panelEntries?(closePanel: () => void): ReactNode;
}

export interface ChatComposerHandle {
  closePanel(): void;
  openStickers(): void;
  focus(): void;
}

/** The composer of a chat: text with inline emoji and mentions, a quote, photos and videos, and the panel. */
export const ChatComposer = forwardRef<ChatComposerHandle, ChatComposerProps>(function ChatComposer(props, ref) {
  // Everything the composer holds belongs to one conversation.
  return <ChatComposerForConversation key={props.conversationId} {...props} handleRef={ref} />;
});

function ChatComposerForConversation(props: ChatComposerProps & { handleRef: React.ForwardedRef<ChatComposerHandle> }) {
  const { conversationId, textOnly = false, focused = true } = props;
  const core = useCore();
  const messaging = useMessaging();
  const { t, locale } = useI18n();
  // an island's private AI chat, unless the screen says otherwise
  const privateChat = useStore(messaging.islands, (s) =>
    (s.groups ?? []).some((island) => island.directAi?.conversationId === conversationId),
  );
  const kind = props.kind ?? (privateChat ? 'dm' : 'group');
  const can = useIslandCapabilities(conversationId);
  const inputRef = useRef<InlineEmojiInputHandle>(null);
  const { catalog, selectable } = useInlineEmojiCatalogs();
  const toastKey = useCallback((key: string) => showToast(t(key)), [t]);
  const mode = useStore(core.launch, (s) => readComposerMediaMode(s.result?.settings));
  const media = useComposerMedia(conversationId, mode, toastKey);
  const viewer = useComposerMediaViewer(media.media);
  const text = useComposerText(conversationId, inputRef);
  const [page, setPage] = useState<PanelPage | null>(null);
  const [voiceMode, setVoiceMode] = useState(false);

  const roster = useStore(messaging.cache, (s) => s.participantsByConversation[conversationId]);
  const participants = useMemo(() => roster?.participants ?? [], [roster]);
  const candidates = useMemo(
    () =>
      kind === 'group'
        ? mentionableParticipants(participants, roster?.myParticipantId ?? null, {
            aiName: props.aiName ?? null,
            mascotName: t('group.mascotName'),
            memberFallback: t('chat.memberFallback'),
          })
        : null,
    [kind, participants, roster, props.aiName, t],
  );
  const quote = useComposerQuote({ conversationId, participants, candidates, text, inputRef });
  const quoteSender = quote.quote
    ? senderName(
        participants.find((p) => p.participantId === quote.quote!.message.senderParticipantId),
        t,
        props.aiName,
      )
    : null;

  const looking = (typed: string) => (props.shouldShowLooking ? props.shouldShowLooking(typed) : kind !== 'group');
  const closePanel = useCallback(() => setPage(null), []);
  const openPage = (next: PanelPage) => {
    setPage(next);
    props.onAttachmentPanelOpen?.();
  };
  const send = useComposerSend({
    conversationId,
    looking,
    disabled: !!props.disabled,
    text,
    media,
    quote: !textOnly && quote.quote ? { message: quote.quote.message, sender: quoteSender } : null,
    clearQuote: quote.clear,
    inputRef,
  });
  const actions = usePanelActions({ conversationId, media, can, closePanel, textOnly, focused });

  useChatIntents({
    conversationId,
    focused,
    canSend: !props.disabled,
    looking: looking,
    wake: (text) =>
      kind !== 'group'
        ? text
        : withQuietAgentMention(
            text,
            messaging.conversations.getState().groups.find((island) => island.conversationId === conversationId)
              ?.agentReplyMode,
            props.aiName?.trim() ?? '',
          ),
  });

  const recent = useRecentInlineEmoji(page === 'stickers', selectable);
  const quoteRef = useMemo(
    () => (!textOnly && quote.quote ? quoteRefOf(quote.quote.message, quoteSender) : undefined),
    [textOnly, quote.quote, quoteSender],
  );
  const insertEmoji = (emoji: InlineEmoji) => {
    setVoiceMode(false);
    inputRef.current?.insertEmoji(emoji.id);
    recent.record(emoji.id);
  };
  const emojiOffered = can('builtin_sticker') && can('text') && selectable.emoji.length > 0;
  const emojiPicker = emojiOffered ? (
    <InlineEmojiPicker recent={recent.emoji} selectable={selectable.emoji} onChoose={insertEmoji} />
  ) : null;
  const slotApi: ComposerSlotApi = {
    conversationId,
    quote: quoteRef,
    insertEmoji,
    emojiPicker,
    closePanel,
    onSent: quote.clear,
  };
  const StickersPage = textOnly ? undefined : props.StickersPage;
  const stickersPage = StickersPage ? <StickersPage {...slotApi} /> : emojiPicker;

  useImperativeHandle(props.handleRef, () => ({
    closePanel,
    openStickers: () => (stickersPage ? openPage('stickers') : undefined),
    focus: () => inputRef.current?.focus(),
  }));

  const attachmentsFull = media.remainingSlots === 0;
  const plus = textOnly ? null : (
    <IconButton
      icon={page === 'actions' ? 'close' : 'plus'}
      label={t('chat.panelMore')}
      size={44}
      onPress={() => {
        if (page === 'actions') {
          setPage(null);
          inputRef.current?.focus();
        } else if (attachmentsFull) toastKey(limitToastKey(mode));
        else openPage('actions');
      }}
    />
  );
  const stickers = stickersPage ? (
    <IconButton
      icon="smile"
      label={t('chat.panelSticker')}
      size={44}
      {...(page === 'stickers' ? { variant: 'soft' as const } : {})}
      onPress={() => (page === 'stickers' ? setPage(null) : openPage('stickers'))}
    />
  ) : null;
  const Bar = props.voice?.Bar;
  const placeholder =
    kind === 'dm'
      ? t('chat.inputPlaceholderPrivate', { name: props.aiName?.trim() || t('chat.aiName') })
      : t('chat.inputPlaceholder');

  return (
    <div style={{ position: 'relative', display: 'flex', flexDirection: 'column', background: color.bgSurface }}>
      {viewer.element}
      <Composer
        inputRef={inputRef}
        value={text.text}
        onChange={text.setText}
        onSend={send.submit}
        canSend={send.canSend}
        placeholder={placeholder}
        disabled={props.disabled}
        catalog={catalog}
        locale={locale}
        mentionCandidates={candidates}
        media={media.media}
        onRemoveMedia={(id) => media.controller?.remove(id)}
        onRetryMedia={(id) => media.controller?.retry(id)}
        onReorderMedia={(ids) => media.controller?.reorder(ids)}
        onPressImage={props.onPressImage ?? viewer.onPressImage}
        onPressVideo={props.onPressVideo ?? viewer.onPressVideo}
        {...(textOnly ? {} : { onPasteImages: actions.pasteImages })}
        quote={!textOnly && quote.quote && quoteSender ? { message: quote.quote.message, sender: quoteSender } : null}
        onCancelQuote={quote.cancel}
        above={textOnly ? null : props.quickBar}
        onInputPress={closePanel}
        leading={
          Bar ? (
            <IconButton
              icon={voiceMode ? 'keyboard' : 'mic'}
              label={t(voiceMode ? 'chat.voiceKeyboard' : 'chat.voiceToggle')}
              size={44}
              onPress={() => {
                if (voiceMode) return setVoiceMode(false);
                const refused = props.voice?.unavailableKey?.();
                if (refused) return toastKey(refused);
                closePanel();
                setVoiceMode(true);
              }}
            />
          ) : null
        }
        voiceBar={Bar && voiceMode ? <Bar {...slotApi} /> : null}
        trailing={
          <>
            {stickers}
            {plus}
          </>
        }
      />
      <AttachmentPanel
        page={page}
        actions={actions.list}
        extraActions={props.panelEntries?.(closePanel)}
        stickers={stickersPage}
      />
      {textOnly ? null : <CameraSheet {...actions.cameraSheet} />}
      {textOnly ? null : (
        <input
          {...actions.fileInputProps}
          type="file"
          multiple
          data-testid="composer-media-input"
          tabIndex={-1}
          aria-hidden
          style={VISUALLY_HIDDEN}
        />
      )}
    </div>
  );
}
