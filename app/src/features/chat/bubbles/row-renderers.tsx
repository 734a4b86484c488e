import { createContext, useContext, type ComponentType, type ReactNode } from 'react';
import type { ChatImage, ChatRow, MessageRow } from '../rows/chat-row-types';

/** What a renderer of a message's content gets: the row and whether its menu is open. */
export interface ContentRendererProps {
  row: MessageRow;
  pressed: boolean;
}

/**
 * Where later work plugs into the rows without touching them: content renderers by kind (rich text, cards,
 * voice, stickers), the action menu and the image and video viewers. Each is optional; without one the rows
 * draw their own plain form (text as text nodes, cards as their fallback text) and offer no menu or viewer.
 */
export interface ChatRowHooks {
  /** Draws the text of a text bubble (default: the text as plain text nodes). */
  TextContent?: ComponentType<ContentRendererProps>;
  /** Extra blocks inside a text bubble under the text: link preview, notebook receipt, attached card. */
  TextExtras?: ComponentType<ContentRendererProps>;
  /** A resolved card (`row.card`). */
  CardContent?: ComponentType<ContentRendererProps>;
  /** Voice message content (default: play/pause with the duration and the transcript). */
  VoiceContent?: ComponentType<ContentRendererProps>;
  /** Sticker content (default: the picture with its retries). */
  StickerContent?: ComponentType<ContentRendererProps>;
  /** The reactions under a message (default: read-only counts). */
  Reactions?: ComponentType<ContentRendererProps>;
  /** Right-click or long press on a message; answers whether it opened a menu. */
  openActionMenu?(row: ChatRow, anchor: DOMRect): boolean;
  /** A press on a previewable image, with the chat's gallery. */
  openImageViewer?(gallery: readonly (ChatImage & { uri: string })[], index: number): void;
  openVideoPlayer?(row: MessageRow): void;
  /** A press on a sender's avatar. */
  openSenderProfile?(row: MessageRow): void;
}

const ChatRowHooksContext = createContext<ChatRowHooks>({});

export function ChatRowHooksProvider({ hooks, children }: { hooks: ChatRowHooks; children: ReactNode }) {
  return <ChatRowHooksContext.Provider value={hooks}>{children}</ChatRowHooksContext.Provider>;
}

export const useChatRowHooks = (): ChatRowHooks => useContext(ChatRowHooksContext);
