import {
  isMessageAvailable,
  messageMenuOpens,
  messageText,
  resolveMessageActions,
  resolveSystemRowActions,
  type MessageAction,
  type MessageActionMenu as MenuModel,
  type RecallResult,
  type Rect,
} from '@lurq/core';
import type { ImMessage } from '@lurq/schemas';
import { useCallback, useEffect, useState, type MouseEvent, type ReactNode } from 'react';
import { useI18n } from '../../../ui/i18n/i18n';
import { useLatest } from '../../../ui/hooks/use-latest';
import { useReactionChoices } from '../reactions/use-reaction-choices';
import { useToggleReaction } from '../reactions/reaction-services';
import { useInlineEmojiCatalog } from '../rich-text/inline-emoji';
import { useCustomMemeClone } from '../stickers/use-custom-meme-clone';
import { MessageActionMenu } from './message-action-menu';
import { confirmDelete, confirmRecall, copyMessageText, type ClipboardWrite } from './message-action-runners';
import { TextSelectView } from './text-select-view';
import type { VoiceMenu } from '../voice/use-voice-menu';

export interface MessageActionMenuOptions {
  /** The conversation's messages as shown: a change of their count (a new message) closes the menu. */
  messages: readonly ImMessage[];
  myParticipantId: string | null;
  /** The island's capability check for this conversation. */
  can: (capability: string) => boolean;
  crossRegion: boolean;
  /** The private AI companion's own chat: copy only. */
  vizChat?: boolean;
  /** The chat engine's unsend and delete (`useChat`). */
  recall: (messageId: string) => Promise<RecallResult>;
  deleteForMe: (messageIds: readonly string[]) => Promise<'ok' | 'failed'>;
  /** Hands the message to the composer as its quote; without it there is no quote action. */
  onQuote?: (message: ImMessage) => void;
  /** Starts selection mode; without it there is no select action. */
  onMultiSelect?: (message: ImMessage) => void;
  /** Transcripts of voice messages; without it there is no "convert to text" action. */
  voice?: VoiceMenu;
  /** For tests: the clipboard write. */
  writeClipboard?: ClipboardWrite;
  now?: () => number;
}

interface OpenMenu {
  message: ImMessage;
  system: boolean;
  anchor: Rect;
  model: MenuModel;
  /** How many messages the conversation showed when the menu opened. */
  count: number;
}

/** A sticker message's source and meme id, as the menu's rules read them. */
function messageStickerRef(message: ImMessage): { source: string; memeId: number | null } | null {
  if (message.messageType !== 'STICKER') return null;
  const sticker = message.displayPayload?.sticker;
  if (typeof sticker !== 'object' || sticker === null) return null;
  const { source, memeId } = sticker as Record<string, unknown>;
  const id = typeof memeId === 'string' && /^[1-9]\d{0,15}$/.test(memeId) ? Number(memeId) : memeId;
  return {
    source: typeof source === 'string' ? source : '',
    memeId: typeof id === 'number' && Number.isSafeInteger(id) && id > 0 ? id : null,
  };
}

/** A new message (the count changed), or the message gone, unsent or deleted. */
function isStale(open: OpenMenu, messages: readonly ImMessage[]): boolean {
  if (messages.length !== open.count) return true;
  if (open.system) return false;
  const current = messages.find((m) => m.messageId === open.message.messageId);
  return !current || !isMessageAvailable(current.displayStatus);
}

/** A measured rectangle (a `DOMRect`) as the menu geometry reads it. */
export const rectOf = (r: Pick<DOMRect, 'left' | 'top' | 'width' | 'height'>): Rect => ({
  x: r.left,
  y: r.top,
  width: r.width,
  height: r.height,
});

export interface MessageActionMenuHandle {
  /** The bubble's context-menu handler: suppresses the page's own menu and opens ours on the bubble. */
  openFor(event: MouseEvent<Element>, message: ImMessage, options?: { system?: boolean }): void;
  /** Opens the menu on a message at a measured rectangle; false when the message offers nothing. */
  openAt(message: ImMessage, anchor: Rect, options?: { system?: boolean }): boolean;
  close(): void;
  /** Whether the menu is open on this message (the bubble may show itself pressed). */
  openMessageId: string | null;
  /** The menu and its views; place it once in the chat screen. */
  element: ReactNode;
}

/** The message action menu of a chat screen: which actions a message offers and what each does. */
export function useMessageActionMenu(options: MessageActionMenuOptions): MessageActionMenuHandle {
  const choices = useReactionChoices();
  const latest = useLatest({ ...options, hasReactionTypes: () => choices.types.length > 0 });
  const { locale } = useI18n();
  const catalog = useInlineEmojiCatalog();
  const toggleReaction = useToggleReaction();
  const cloneMeme = useCustomMemeClone();
  const [open, setOpen] = useState<OpenMenu | null>(null);
  const [selecting, setSelecting] = useState<string | null>(null);
  const close = useCallback(() => setOpen(null), []);

  const openAt = useCallback(
    (message: ImMessage, anchor: Rect, openOptions: { system?: boolean } = {}): boolean => {
      const o = latest.current;
      const system = openOptions.system ?? message.messageType === 'SYSTEM_EVENT';
      const model = system
        ? resolveSystemRowActions()
        : resolveMessageActions(
            {
              messageType: message.messageType,
              displayStatus: message.displayStatus ?? null,
              serverReceivedAt: message.serverReceivedAt ?? null,
              mine: !!o.myParticipantId && message.senderParticipantId === o.myParticipantId,
              text: message.messageType === 'TEXT' ? messageText(message) : null,
              previewText: message.displayTextPreview ?? null,
              voice: message.messageType === 'VOICE' && o.voice ? o.voice.subject(message.messageId) : null,
              sticker: messageStickerRef(message),
            },
            {
              now: (o.now ?? Date.now)(),
              can: o.can,
              crossRegion: o.crossRegion,
              vizChat: o.vizChat ?? false,
              // the quick row follows the catalogue while the menu is open (it may still be loading)
              reactionCatalogHasTypes: true,
              voiceToText: !!o.voice,
              customMemeClone: true,
            },
          );
      // an action whose screen is not here (quote without a composer, selection without selection mode) is left out
      const actions = model.actions.filter(
        (a) => (a.kind !== 'quote' || o.onQuote) && (a.kind !== 'multiSelect' || o.onMultiSelect),
      );
      const shown = { ...model, actions };
      if (!messageMenuOpens({ ...shown, reactions: shown.reactions && o.hasReactionTypes() })) return false;
      setOpen({ message, system, anchor, model: shown, count: o.messages.length });
      return true;
    },
    [latest],
  );

  const openFor = useCallback(
    (event: MouseEvent<Element>, message: ImMessage, openOptions: { system?: boolean } = {}) => {
      event.preventDefault();
      event.stopPropagation();
      openAt(message, rectOf(event.currentTarget.getBoundingClientRect()), openOptions);
    },
    [openAt],
  );

  // closed during render (not in an effect) so a stale menu never paints
  if (open && isStale(open, options.messages)) setOpen(null);
  useEffect(() => {
    if (!open) return undefined;
    window.addEventListener('resize', close);
    window.addEventListener('blur', close);
    return () => {
      window.removeEventListener('resize', close);
      window.removeEventListener('blur', close);
    };
  }, [open, close]);

  const runAction = (action: MessageAction) => {
    if (!open) return;
    const o = latest.current;
    const { message, model } = open;
    close();
    switch (action.kind) {
      case 'copy':
        void copyMessageText(model.copyText, catalog, locale, o.writeClipboard);
        break;
      case 'selectText':
        setSelecting(model.copyText);
        break;
      case 'quote':
        if (o.can('quote')) o.onQuote?.(message);
        break;
      case 'multiSelect':
        o.onMultiSelect?.(message);
        break;
      case 'recall':
        confirmRecall(message.messageId, () => latest.current.can('recall'), o.recall);
        break;
      case 'delete':
        confirmDelete(message.messageId, o.deleteForMe);
        break;
      case 'voiceToText':
        if (o.can('voice')) o.voice?.toggleTranscript(message);
        break;
      case 'addCustomMeme': {
        const memeId = messageStickerRef(message)?.memeId;
        if (memeId && o.can('custom_sticker')) void cloneMeme(memeId);
        break;
      }
      default:
        break;
    }
  };

  const react = (reactionTypeId: string) => {
    if (!open) return;
    const target = open.message;
    const fresh = latest.current.messages.find((m) => m.messageId === target.messageId) ?? target;
    void toggleReaction(fresh, reactionTypeId, latest.current.myParticipantId).then((done) => {
      if (done) setOpen((current) => (current?.message.messageId === target.messageId ? null : current));
    });
  };

  const element = (
    <>
      {open && (
        <MessageActionMenu
          anchor={open.anchor}
          actions={open.model.actions}
          reactions={open.model.reactions ? { quick: choices.quick, recent: choices.recent, all: choices.types } : null}
          onAction={runAction}
          onReact={react}
          onClose={close}
        />
      )}
      {selecting !== null && (
        <TextSelectView
          text={selecting}
          catalog={catalog}
          writeClipboard={options.writeClipboard}
          onClose={() => setSelecting(null)}
        />
      )}
    </>
  );
  return { openFor, openAt, close, openMessageId: open?.message.messageId ?? null, element };
}
