import type { ImMessage, ImQuotedMessage, ImReaction } from '@lurq/schemas';
import type { LinkPreview } from '../rich-text/link-preview.ts';
import { mentionedLabels } from '../rich-text/mentions.ts';
import { parseServerTimestamp } from '../time/server-timestamp.ts';
import { knownCardShareParts, type ShareableCard } from './share-cards.ts';
import type {
  FirstMeetPresentation,
  ShareEntry,
  ShareImage,
  ShareProfileCard,
  ShareReaction,
  ShareSender,
} from './share-entry.ts';

/** The parts of a chat row that sharing reads; the chat's row builder produces them. */
export interface ShareCaptureRow {
  role: 'me' | 'ai' | 'them';
  name?: string | null;
  avatar?: string | null;
  avatarFrame?: string | null;
  markdown?: boolean;
  text?: string | null;
  image?: { uri?: string | null; cacheKey?: string | null; width?: number; height?: number; previewable: boolean };
  video?: {
    uri?: string | null;
    thumbnailUri?: string | null;
    thumbnailCacheKey?: string | null;
    fallbackThumbnailUri?: string | null;
    width?: number;
    height?: number;
    durationMs?: number | null;
  };
  voice?: { durationMs?: number | null };
  sticker?: {
    uri?: string | null;
    source: string;
    cacheKey?: string | null;
    stillUri?: string | null;
    random?: { kind: string; variant?: string | null; assetVersion?: string | null };
  };
  card?: ShareableCard;
  sharedContent?:
    | {
        type: 'share.chat_fragment';
        messageCount: number;
        summary: { senderName?: string; text: string }[];
        islandName?: string | null;
      }
    | {
        type: 'share.profile_card';
        nickname: string;
        avatar?: string | null;
        avatarFrame?: string | null;
        signature?: string | null;
        tags: string[];
        userNo: string;
      }
    | { type: 'share.dock_recruitment'; mode?: string | null };
  linkPreview?: LinkPreview | null;
  notebookReceipt?: { items: { path: string }[] } | null;
  attachedCard?: { style?: string | null; appName?: string | null; shareSummary?: string | null } | null;
  attachedCardPending?: boolean;
  /** Reminder cards, laid out by the card engine: a configuration or a fire card. */
  reminder?:
    | { kind: 'config'; folded: boolean; summary?: string; stackTitles?: string[]; layout?: unknown }
    | {
        kind: 'fire';
        headline: string;
        status: string;
        folded: boolean;
        foldTitle?: string;
        foldDetail?: string;
        linkPreviewVisible: boolean;
        layout?: unknown;
      };
  /** First-meeting cards: their variant and presentation, built by the first-meeting cards. */
  firstMeet?: { variant: string; presentation: FirstMeetPresentation };
  quotedMessage?: ImQuotedMessage | null;
}

export interface ShareCaptureOptions {
  /** The given avatar wins over the row's. */
  avatar?: string | null;
  mentionLabels?: readonly string[];
  /** Own rows carry no name; the user's own nickname stands in. */
  selfNickname?: string | null;
  t: (key: string) => string;
  /** Hosts of the service's own content (game icons). */
  contentHosts?: readonly string[];
}

export interface ShareCapture {
  entry: ShareEntry;
  image?: ShareImage;
  sharedProfileUserNo?: string;
  reminderFolded?: boolean;
  quotedMessageId?: string;
  reactions: readonly ImReaction[];
}

const APP_SUMMARY_MAX = 300;
const SCRATCH_NOTE = '/notebook.md';

function appSummary(text: string | null | undefined): string {
  const collapsed = (text ?? '').replace(/\s+/g, ' ').trim();
  const chars = Array.from(collapsed);
  return chars.length > APP_SUMMARY_MAX ? `${chars.slice(0, APP_SUMMARY_MAX - 1).join('')}…` : collapsed;
}

function quoteOf(quoted: ImQuotedMessage, t: (key: string) => string) {
  if (quoted.quoteState !== 'AVAILABLE') return undefined;
  let senderName = quoted.senderDisplayName?.trim() || '';
  let text: string;
  switch (quoted.messageType) {
    case 'IMAGE':
      text = t('contentShare.image');
      break;
    case 'VIDEO':
      text = t('contentShare.video');
      break;
    case 'VOICE':
      text = t('contentShare.voiceUnknown');
      break;
    case 'STICKER':
      text = t('contentShare.sticker');
      break;
    case 'CARD':
      text = quoted.shareCardPreview?.text || t('favorite.typeCard');
      senderName = quoted.shareCardPreview?.senderName?.trim() || senderName;
      break;
    default:
      text = quoted.contentPreview?.trim() ?? '';
  }
  return text ? { senderName: senderName || t('chat.memberFallback'), text } : undefined;
}

function sender(row: ShareCaptureRow, options: ShareCaptureOptions): ShareSender {
  const t = options.t;
  const fallback = row.role === 'ai' ? t('group.mascotName') : t('chat.memberFallback');
  const own = row.role === 'me' ? options.selfNickname?.trim() : undefined;
  const result: ShareSender = {
    nickname: row.name?.trim() || own || fallback,
    chat: { side: row.role === 'me' ? 'SELF' : row.role === 'ai' ? 'AI' : 'OTHER', markdown: !!row.markdown },
  };
  const avatar = options.avatar || row.avatar;
  if (avatar) result.avatar = avatar;
  if (row.avatarFrame && row.role !== 'ai') result.avatarFrame = row.avatarFrame;

  const chat = result.chat;
  const labels = mentionedLabels(row.text ?? '', options.mentionLabels ?? []);
  if (labels.length) chat.mentionLabels = labels;
  if (row.linkPreview) chat.linkPreview = row.linkPreview;
  const random = row.sticker?.random;
  if (random?.assetVersion && random.variant) {
    chat.randomSticker = { kind: random.kind, assetVersion: random.assetVersion, variant: random.variant };
  }
  if (row.attachedCard?.style === 'app_attachment') {
    chat.staticCard = {
      style: 'app_attachment',
      title: row.attachedCard.appName?.trim() || t('miniApp.title'),
      summary: appSummary(row.attachedCard.shareSummary),
    };
  }
  if (row.notebookReceipt) chat.notebookReceipt = { style: 'notebook_receipt', title: t('notebook.receipt.firstTime') };
  if (row.sharedContent?.type === 'share.chat_fragment' && row.sharedContent.islandName) {
    chat.fragmentIslandName = row.sharedContent.islandName;
  }
  return result;
}

type Body = {
  [K in ShareEntry['kind']]: Omit<Extract<ShareEntry, { kind: K }>, 'entryId' | 'sentAt' | 'sender' | 'quote'>;
}[Exclude<ShareEntry['kind'], 'FIRST_MEET'>];

function entryBody(row: ShareCaptureRow, message: ImMessage, options: ShareCaptureOptions): Body {
  const t = options.t;
  if (row.image) {
    const image: ShareImage = {};
    if (row.image.previewable && row.image.uri) image.url = row.image.uri;
    if (row.image.width) image.width = row.image.width;
    if (row.image.height) image.height = row.image.height;
    return { kind: 'IMAGE', image, ...(row.image.cacheKey ? { cacheKey: row.image.cacheKey } : {}) };
  }
  if (row.video) {
    const v = row.video;
    const cover: ShareImage = {};
    if (v.thumbnailUri) cover.url = v.thumbnailUri;
    if (v.width) cover.width = v.width;
    if (v.height) cover.height = v.height;
    return {
      kind: 'VIDEO',
      cover,
      ...(v.durationMs ? { durationMs: v.durationMs } : {}),
      ...(v.thumbnailCacheKey ? { coverCacheKey: v.thumbnailCacheKey } : {}),
      ...(v.fallbackThumbnailUri ? { fallbackCover: v.fallbackThumbnailUri } : {}),
    };
  }
  if (row.voice) return { kind: 'VOICE', ...(row.voice.durationMs ? { durationMs: row.voice.durationMs } : {}) };
  if (row.sticker) {
    const url = row.sticker.stillUri || row.sticker.uri;
    return {
      kind: 'STICKER',
      refreshable: row.sticker.source === 'CUSTOM',
      image: url ? { url } : {},
      ...(row.sticker.cacheKey ? { cacheKey: row.sticker.cacheKey } : {}),
    };
  }
  const shared = row.sharedContent;
  if (shared?.type === 'share.chat_fragment') {
    return { kind: 'FRAGMENT', messageCount: shared.messageCount, summary: shared.summary };
  }
  if (shared?.type === 'share.profile_card') {
    const card: ShareProfileCard = { style: 'profile', person: { nickname: shared.nickname }, tags: shared.tags };
    if (shared.avatar) card.person.avatar = shared.avatar;
    if (shared.avatarFrame) card.person.avatarFrame = shared.avatarFrame;
    if (shared.signature) card.signature = shared.signature;
    return { kind: 'READ_ONLY_CARD', title: t('contentShare.profile'), card };
  }
  if (shared?.type === 'share.dock_recruitment') {
    return {
      kind: 'READ_ONLY_CARD',
      title: shared.mode === 'LEGACY' ? t('contentShare.dockPost') : t('contentShare.dock'),
    };
  }
  if (row.card) {
    const parts = knownCardShareParts(row.card, t, options.contentHosts ?? []);
    return {
      kind: 'READ_ONLY_CARD',
      title: parts.title,
      ...(parts.staticCard ? { card: parts.staticCard } : {}),
      ...(parts.activity ? { activity: parts.activity } : {}),
    };
  }
  const reminder = row.reminder;
  if (reminder?.kind === 'config') {
    const config = reminder.folded
      ? { list: true, folded: { summary: reminder.summary ?? '', titles: (reminder.stackTitles ?? []).slice(0, 2) } }
      : { list: true, layout: reminder.layout ?? null, deleted: false };
    return { kind: 'TEXT', text: '', activity: { kind: 'REMINDER' }, reminderConfig: config };
  }
  if (reminder?.kind === 'fire') {
    const presentation = {
      folded: reminder.folded,
      foldTitle: reminder.foldTitle ?? '',
      foldDetail: reminder.foldDetail ?? '',
      linkPreviewVisible: reminder.linkPreviewVisible,
    };
    const activity = {
      kind: 'REMINDER_FIRE' as const,
      title: reminder.headline,
      status: reminder.status,
      presentation,
    };
    const withLayout = !reminder.folded && (row.text ?? '') !== '' && reminder.layout !== undefined;
    return {
      kind: 'TEXT',
      text: row.text ?? '',
      activity: withLayout ? { ...activity, presentation: { ...presentation, layout: reminder.layout } } : activity,
    };
  }
  if (message.messageType === 'CARD') {
    return { kind: 'READ_ONLY_CARD', title: row.text?.trim() || t('favorite.typeCard') };
  }
  const scratch = row.notebookReceipt?.items.some((item) => item.path === SCRATCH_NOTE);
  return { kind: 'TEXT', text: row.text ?? '', ...(scratch ? { notebookHasScratch: true } : {}) };
}

/**
 * One selected chat row as an entry of a shared chat record, or null when it cannot be captured (its attached
 * card is still loading, or its server time cannot be read): the caller reports those as missing.
 */
export function captureSelectedChatMessage(
  row: ShareCaptureRow,
  message: ImMessage,
  options: ShareCaptureOptions,
): ShareCapture | null {
  if (row.attachedCardPending) return null;
  const sentMs = parseServerTimestamp(message.serverReceivedAt);
  if (sentMs === null) return null;
  const sentAt = new Date(sentMs).toISOString();
  const reactions = message.reactions ?? [];
  const extras: Omit<ShareCapture, 'entry' | 'reactions'> = {};
  if (message.quotedMessageId) extras.quotedMessageId = message.quotedMessageId;

  if (row.card?.variant === 'choiceList' && row.firstMeet) {
    const who = sender(row, options);
    const presentation: FirstMeetPresentation = {
      ...row.firstMeet.presentation,
      sender: who.avatar ? { nickname: who.nickname, avatar: who.avatar } : { nickname: who.nickname },
      sentAt,
    };
    return {
      entry: { kind: 'FIRST_MEET', entryId: message.messageId, variant: row.firstMeet.variant, presentation },
      reactions,
      ...extras,
    };
  }

  const body = entryBody(row, message, options);
  const entry = { ...body, entryId: message.messageId, sentAt, sender: sender(row, options) } as ShareEntry;
  const quote = row.quotedMessage && !row.reminder ? quoteOf(row.quotedMessage, options.t) : undefined;
  if (quote && entry.kind !== 'FIRST_MEET') entry.quote = quote;
  if (entry.kind === 'IMAGE') extras.image = entry.image;
  if (row.sharedContent?.type === 'share.profile_card') extras.sharedProfileUserNo = row.sharedContent.userNo;
  if (row.reminder) extras.reminderFolded = row.reminder.folded;
  return { entry, reactions, ...extras };
}

/** The captured entry with its reactions (positive counts) on the sender's chat block or the first-meet view. */
export function selectedChatEntryForShare(capture: ShareCapture, myParticipantId: string | null): ShareEntry {
  const reactions: ShareReaction[] = capture.reactions
    .filter((r) => r.count > 0)
    .map((r) => {
      const reaction: ShareReaction = {
        id: r.reactionTypeId,
        count: r.count,
        names: r.participants
          .map((p) => p.displayName.trim())
          .filter(Boolean)
          .slice(0, 2),
        highlighted: !!myParticipantId && r.participants.some((p) => p.participantId === myParticipantId),
      };
      if (r.emoji) reaction.emoji = r.emoji;
      if (r.assetUrl) reaction.assetUrl = r.assetUrl;
      if (r.labelCn) reaction.labelCn = r.labelCn;
      if (r.labelUs) reaction.labelUs = r.labelUs;
      return reaction;
    });
  const entry = capture.entry;
  if (reactions.length === 0) return entry;
  if (entry.kind === 'FIRST_MEET') return { ...entry, presentation: { ...entry.presentation, reactions } };
  return { ...entry, sender: { ...entry.sender, chat: { ...entry.sender.chat, reactions } } };
}
