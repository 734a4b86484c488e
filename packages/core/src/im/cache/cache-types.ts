import type { ImImage, ImMessage, ImReaction } from '@lurq/schemas';
import { PersistentMap } from './persistent-map.ts';

export type QuoteState = 'AVAILABLE' | 'RECALLED' | 'UNAVAILABLE';

/** A message as a quote of it shows it. */
export interface QuoteProjection {
  messageId: string;
  conversationSeq?: number | null;
  currentVersion?: number | null;
  sourceDisplayStatus?: string | null;
  quoteState: QuoteState;
  contentPreview?: string | null;
  messageType?: string | null;
  image?: ImImage | null;
  video?: unknown;
  mediaDeferred?: boolean | null;
}

/** What the cache remembers per message id, also after the message left the lists. */
export interface VersionRecord {
  currentVersion?: number;
  terminal: boolean;
  removed: boolean;
  reactionVersion?: number;
  reactions?: ImReaction[];
  projection?: QuoteProjection;
}

export interface DetachedWindow {
  messages: ImMessage[];
  hasMoreBefore: boolean;
  hasMoreAfter: boolean;
  anchorSeq: number;
}

export interface ConversationCache {
  /** The latest window, ascending by sequence, no duplicate ids. */
  messages: ImMessage[];
  hasMoreOlder: boolean;
  olderMessages: ImMessage[];
  detached: DetachedWindow | null;
  /** Complete up to this sequence (null: never synced). */
  syncedSeq: number | null;
  targetVersions: PersistentMap<VersionRecord>;
  /** Quoted message id -> the messages quoting it ([sequence, id]), so a change reaches its quotes at once. */
  quotedBy: PersistentMap<ReadonlyArray<readonly [number, string]>>;
  hiddenMessageIds: ReadonlySet<string>;
  needsColdPull: boolean;
}

export function emptyConversationCache(): ConversationCache {
  return {
    messages: [],
    hasMoreOlder: false,
    olderMessages: [],
    detached: null,
    syncedSeq: null,
    targetVersions: PersistentMap.empty(),
    quotedBy: PersistentMap.empty(),
    hiddenMessageIds: new Set(),
    needsColdPull: false,
  };
}

export const TERMINAL_STATUSES: ReadonlySet<string> = new Set(['RECALLED', 'DELETED', 'REDACTED']);
export const KNOWN_STATUSES: ReadonlySet<string> = new Set(['NORMAL', 'EDITED', 'RECALLED', 'DELETED', 'REDACTED']);

export const isTerminalStatus = (status: string | null | undefined): boolean =>
  status != null && TERMINAL_STATUSES.has(status);

export const MEDIA_PLACEHOLDER_PREVIEWS: ReadonlySet<string> = new Set([
  '[image]',
  '[video]',
  '[voice]',
  '[sticker]',
  '[card]',
]);
