import type { LinkPreview } from '../rich-text/link-preview.ts';

/** One entry of a shared chat record: what a forwarded chat fragment shows of a message. */
export interface ShareReaction {
  id: string;
  count: number;
  emoji?: string;
  assetUrl?: string;
  labelCn?: string;
  labelUs?: string;
  names: string[];
  highlighted: boolean;
}

export interface ShareStaticCard {
  style: string;
  title: string;
  summary?: string;
  items?: { title: string; subtitle?: string }[];
}

export type ShareActivityKind =
  'GAME_INVITE' | 'GAME_RESULT' | 'TAROT' | 'QIAN' | 'COIN' | 'DICE' | 'WHEEL' | 'REMINDER' | 'REMINDER_FIRE';

export interface ShareActivity {
  kind: ShareActivityKind;
  title?: string;
  iconUrl?: string;
  status?: string;
  presentation?: unknown;
  lines?: { text: string; detail?: string; tarotId?: string; orientation?: string }[];
  /** Fortune sticks and tarot: the reading's direction; tarot: the spread's positions. */
  direction?: string;
  positions?: string[];
}

export interface ShareSenderChat {
  side: 'SELF' | 'OTHER' | 'AI';
  markdown: boolean;
  mentionLabels?: string[];
  linkPreview?: LinkPreview;
  randomSticker?: { kind: string; assetVersion: string; variant: string };
  staticCard?: ShareStaticCard;
  notebookReceipt?: { style: 'notebook_receipt'; title: string };
  fragmentIslandName?: string;
  reactions?: ShareReaction[];
}

export interface ShareSender {
  nickname: string;
  avatar?: string;
  avatarFrame?: string;
  chat: ShareSenderChat;
}

interface EntryBase {
  entryId: string;
  sentAt: string;
  sender: ShareSender;
  quote?: { senderName: string; text: string };
}

export interface ShareImage {
  url?: string;
  width?: number;
  height?: number;
}

export type ShareEntry =
  | (EntryBase & {
      kind: 'TEXT';
      text: string;
      activity?: ShareActivity;
      reminderConfig?: unknown;
      notebookHasScratch?: boolean;
    })
  | (EntryBase & { kind: 'IMAGE'; cacheKey?: string; image: ShareImage })
  | (EntryBase & {
      kind: 'VIDEO';
      durationMs?: number;
      cover: ShareImage;
      coverCacheKey?: string;
      fallbackCover?: string;
    })
  | (EntryBase & { kind: 'VOICE'; durationMs?: number })
  | (EntryBase & { kind: 'STICKER'; refreshable: boolean; cacheKey?: string; image: ShareImage })
  | (EntryBase & { kind: 'FRAGMENT'; messageCount: number; summary: { senderName?: string; text: string }[] })
  | (EntryBase & {
      kind: 'READ_ONLY_CARD';
      title: string;
      summary?: string;
      card?: ShareStaticCard | ShareProfileCard;
      activity?: ShareActivity;
    })
  | { kind: 'FIRST_MEET'; entryId: string; variant: string; presentation: FirstMeetPresentation };

export interface ShareProfileCard {
  style: 'profile';
  person: { nickname: string; avatar?: string; avatarFrame?: string };
  signature?: string;
  tags: string[];
}

/** Built by the first-meeting cards; the capture adds the sender, the time and the reactions. */
export interface FirstMeetPresentation {
  [key: string]: unknown;
  sender?: { nickname: string; avatar?: string };
  sentAt?: string;
  reactions?: ShareReaction[];
}
