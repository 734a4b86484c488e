import { imMessageSchema, type ImImage, type ImMessage, type ImQuotedMessage } from '@lurq/schemas';
import { isTerminalStatus, type ConversationCache, type QuoteProjection, type VersionRecord } from './cache-types.ts';
import {
  isUsableImage,
  mediaIdOf,
  mergeImageProjection,
  messageImage,
  sameMediaId,
  withMessageImage,
} from './images.ts';
import { acceptsMessageVersion, indexBySeq } from './merge.ts';
import { projectionOf, projectionOfQuote, quoteFromProjection } from './projection.ts';

export interface MediaUpdate {
  messageId: string;
  image: ImImage;
}

export interface ReconcileResult {
  cache: ConversationCache;
  /** The merged incoming messages (or the cached versions of refused ones); the caller places new ones. */
  accepted: ImMessage[];
}

/**
 * Lists whose every message (and every quote in them) has a version record: the store marks each list it keeps,
 * since all of them come out of this merge. Their scans for unrecorded images can be skipped, which keeps one
 * incoming message from walking the whole cache.
 */
const recordedLists = new WeakSet<readonly ImMessage[]>();

export function markListRecorded(list: readonly ImMessage[]): void {
  recordedLists.add(list);
}

const needsScan = (list: readonly ImMessage[]) => list.length > 0 && !recordedLists.has(list);

const idIndexes = new WeakMap<readonly ImMessage[], Map<string, ImMessage>>();
function idIndex(list: readonly ImMessage[]): Map<string, ImMessage> {
  let index = idIndexes.get(list);
  if (!index) {
    index = new Map(list.map((message) => [message.messageId, message]));
    idIndexes.set(list, index);
  }
  return index;
}

interface ImageIds {
  own: ImMessage[];
  quoted: Map<string, ImQuotedMessage>;
}
const imageIdCache = new WeakMap<readonly ImMessage[], ImageIds>();
/** Messages with a media-id image, and quoted images with a media id, of one list (memoised per list). */
function imageIds(list: readonly ImMessage[]): ImageIds {
  let found = imageIdCache.get(list);
  if (!found) {
    found = { own: [], quoted: new Map() };
    for (const message of list) {
      if (mediaIdOf(messageImage(message))) found.own.push(message);
      const quote = message.quotedMessage;
      if (quote && mediaIdOf(quote.image)) found.quoted.set(quote.messageId, quote);
    }
    imageIdCache.set(list, found);
  }
  return found;
}

const isMutationEvent = (message: ImMessage): 'message_mutated' | 'message_reactions_updated' | null => {
  if (message.messageType !== 'SYSTEM_EVENT') return null;
  const event = message.displayPayload?.event;
  return event === 'message_mutated' || event === 'message_reactions_updated' ? event : null;
};

const isImageMessage = (message: ImMessage) => message.messageType === 'IMAGE' || messageImage(message) !== null;

/**
 * The one merge every cache write goes through: decides per message which version wins (terminal states stick,
 * versions never go back, images never step back to an older revision) and keeps quotes in step with what
 * they quote. Lists keep their identity when nothing in them changed.
 */
export function reconcileMessages(
  cache: ConversationCache,
  incoming: readonly ImMessage[],
  mediaUpdates: readonly MediaUpdate[] = [],
  reactionUpdates: readonly ImMessage[] = [],
): ReconcileResult {
  const lists = [cache.detached?.messages ?? [], cache.olderMessages, cache.messages];
  const changes = new Map<string, VersionRecord | undefined>();
  const touched = new Set<string>();
  const replaced = new Map<string, ImMessage>();
  const incomingTracked = new Set<string>();
  for (const message of incoming) if (mediaIdOf(messageImage(message))) incomingTracked.add(message.messageId);

  const getRecord = (id: string): VersionRecord | undefined =>
    changes.has(id) ? changes.get(id) : cache.targetVersions.get(id);
  const setRecord = (id: string, record: VersionRecord) => {
    changes.set(id, record);
    touched.add(id);
  };

  function cachedById(id: string, seq?: number): ImMessage | undefined {
    const own = replaced.get(id);
    if (own) return own;
    for (const list of lists) {
      if (list.length === 0) continue;
      if (seq !== undefined) {
        const index = indexBySeq(list, seq, id);
        if (index >= 0) return list[index];
      } else {
        const found = idIndex(list).get(id);
        if (found) return found;
      }
    }
    return undefined;
  }

  function isTracked(id: string): boolean {
    if (incomingTracked.has(id)) return true;
    if (mediaIdOf(getRecord(id)?.projection?.image)) return true;
    for (const list of lists) {
      if (!needsScan(list)) continue;
      const ids = imageIds(list);
      if (ids.quoted.has(id) || ids.own.some((message) => message.messageId === id)) return true;
    }
    return false;
  }

  function recordProjection(id: string, projection: QuoteProjection, fallback?: QuoteProjection): boolean {
    const old = getRecord(id);
    const tracked = isTracked(id);
    const nextTerminal = isTerminalStatus(projection.sourceDisplayStatus) || projection.quoteState === 'RECALLED';
    const nextVersion = projection.currentVersion ?? null;
    const accepted =
      (tracked && nextTerminal && !old?.terminal) ||
      acceptsMessageVersion(old ? { version: old.currentVersion, terminal: old.terminal } : null, {
        version: nextVersion,
        terminal: nextTerminal,
      });
    const oldProjection = old?.projection;
    if (accepted) {
      let next: QuoteProjection = projection;
      const lender = oldProjection ?? fallback;
      if (
        projection.mediaDeferred &&
        lender &&
        lender.quoteState === 'AVAILABLE' &&
        projection.quoteState === 'AVAILABLE' &&
        lender.messageId === projection.messageId &&
        (lender.currentVersion ?? null) === nextVersion &&
        (lender.messageType ?? null) === (projection.messageType ?? null)
      ) {
        next = { ...next, image: lender.image, video: lender.video };
      }
      if (!nextTerminal && next.image && oldProjection?.image) {
        next = { ...next, image: mergeImageProjection(oldProjection.image, next.image) };
      }
      const version = tracked
        ? Math.max(old?.currentVersion ?? 0, nextVersion ?? 0) || undefined
        : (nextVersion ?? old?.currentVersion);
      const overlaid: QuoteProjection = { ...oldProjection, ...definedFields(next) } as QuoteProjection;
      const record: VersionRecord = {
        ...old,
        terminal: (old?.terminal ?? false) || nextTerminal,
        removed: old?.removed ?? false,
        projection: overlaid,
      };
      if (version === undefined) delete record.currentVersion;
      else record.currentVersion = version;
      setRecord(id, record);
    } else if (
      old &&
      oldProjection?.image &&
      projection.image &&
      sameMediaId(oldProjection.image, projection.image) &&
      !old.terminal &&
      !nextTerminal
    ) {
      setRecord(id, {
        ...old,
        projection: { ...oldProjection, image: mergeImageProjection(oldProjection.image, projection.image) },
      });
    }
    return accepted;
  }

  function applyReactions(message: ImMessage): void {
    const record = getRecord(message.messageId);
    if (record?.terminal || record?.removed) return;
    const version = message.reactionVersion;
    if (version == null) return;
    const cached = cachedById(message.messageId, message.conversationSeq);
    if (version <= (record?.reactionVersion ?? -Infinity) || version <= (cached?.reactionVersion ?? -Infinity)) return;
    const reactions = message.reactions ?? [];
    setRecord(message.messageId, { terminal: false, removed: false, ...record, reactionVersion: version, reactions });
    if (cached) replaced.set(cached.messageId, { ...cached, reactionVersion: version, reactions });
  }

  function mergeIncoming(original: ImMessage): ImMessage | null {
    applyReactions(original);
    const id = original.messageId;
    const record = getRecord(id);
    if (record?.removed) return null;
    const cached = cachedById(id, original.conversationSeq);
    let message = original;
    const quote = message.quotedMessage;
    const cachedQuote = cached?.quotedMessage;
    if (quote?.mediaDeferred && cachedQuote && cachedQuote.messageId === quote.messageId) {
      message = { ...message, quotedMessage: { ...quote, image: cachedQuote.image, video: cachedQuote.video } };
    }
    const best = [record, cached].reduce<{ reactionVersion?: number | null; reactions?: unknown } | undefined>(
      (winner, candidate) =>
        candidate?.reactionVersion != null && candidate.reactionVersion > (winner?.reactionVersion ?? -Infinity)
          ? candidate
          : winner,
      undefined,
    );
    if (best?.reactionVersion != null && best.reactionVersion > (message.reactionVersion ?? -Infinity)) {
      message = {
        ...message,
        reactionVersion: best.reactionVersion,
        reactions: (best.reactions as ImMessage['reactions']) ?? [],
      };
    }

    if (!isTracked(id)) {
      const accepted = recordProjection(id, projectionOf(message, record?.projection));
      if (accepted) return cached ? { ...cached, ...message } : message;
      if (cached) return cached;
      // Seen as recalled through a quote before its own record came: it shows as a tombstone.
      return getRecord(id)?.terminal ? message : null;
    }

    const incomingTerminal = isTerminalStatus(message.displayStatus);
    const cachedTerminal = isTerminalStatus(cached?.displayStatus);
    if ((record?.terminal || cachedTerminal) && !incomingTerminal) {
      return cached ?? (record?.terminal ? message : null);
    }
    const gateBase = record
      ? { version: record.currentVersion, terminal: record.terminal }
      : cached
        ? { version: cached.currentVersion, terminal: cachedTerminal }
        : null;
    // A recall of a tracked image passes whatever its version: media revisions may have raised the cached one.
    const gate =
      (incomingTerminal && !gateBase?.terminal) ||
      acceptsMessageVersion(gateBase, { version: message.currentVersion, terminal: incomingTerminal });
    if (!gate && !cached) return null;
    let result: ImMessage = gate ? (cached ? { ...cached, ...message } : message) : (cached as ImMessage);
    if (isTerminalStatus(result.displayStatus)) {
      const highest = Math.max(record?.currentVersion ?? 0, cached?.currentVersion ?? 0, message.currentVersion ?? 0);
      result = { ...result, currentVersion: highest || result.currentVersion };
      if (isImageMessage(result)) {
        result = { ...result, displayPayload: null, displayTextPreview: null, quotedMessage: null };
      }
    } else {
      let image = cached ? messageImage(cached) : null;
      const recordImage = record?.projection?.image;
      if (image && isUsableImage(recordImage) && sameMediaId(image, recordImage)) {
        image = mergeImageProjection(image, recordImage);
      }
      const incomingImage = messageImage(message);
      if (incomingImage && (gate || sameMediaId(image, incomingImage))) {
        image = mergeImageProjection(image, incomingImage);
      }
      if (image && image !== messageImage(result)) result = withMessageImage(result, image);
    }
    const recorded = recordProjection(id, projectionOf(result, record?.projection));
    if (!recorded && !(cached && !getRecord(id)?.terminal)) return cached ?? null;
    return result;
  }

  const accepted: ImMessage[] = [];
  const acceptedIndex = new Map<string, number>();
  const place = (message: ImMessage) => {
    if (cachedById(message.messageId, message.conversationSeq)) replaced.set(message.messageId, message);
    const at = acceptedIndex.get(message.messageId);
    if (at === undefined) {
      acceptedIndex.set(message.messageId, accepted.length);
      accepted.push(message);
    } else {
      accepted[at] = message;
    }
  };

  // Tracked messages and quoted images the cache holds without a record get one first.
  for (const list of lists) {
    if (!needsScan(list)) continue;
    const ids = imageIds(list);
    for (const message of ids.own) {
      if (!getRecord(message.messageId)) recordProjection(message.messageId, projectionOf(message));
    }
    for (const [id, quote] of ids.quoted) if (!getRecord(id)) recordProjection(id, projectionOfQuote(quote));
  }

  const quoteLinks = new Map<string, Array<readonly [number, string]>>();
  for (const message of incoming) {
    const quoted = message.quotedMessage?.messageId;
    if (quoted) {
      const known = quoteLinks.get(quoted) ?? [...(cache.quotedBy.get(quoted) ?? [])];
      if (!known.some(([, id]) => id === message.messageId)) known.push([message.conversationSeq, message.messageId]);
      quoteLinks.set(quoted, known);
    }
  }
  for (const message of incoming) {
    const cachedBefore = cachedById(message.messageId, message.conversationSeq);
    const merged = mergeIncoming(message);
    if (merged) place(merged);
    if (message.quotedMessage) {
      const fallbackQuote = cachedBefore?.quotedMessage;
      recordProjection(
        message.quotedMessage.messageId,
        projectionOfQuote(message.quotedMessage),
        fallbackQuote ? projectionOfQuote(fallbackQuote) : undefined,
      );
    }
    const mutation = isMutationEvent(message);
    if (mutation) {
      const parsed = imMessageSchema.safeParse(message.displayPayload?.message);
      if (parsed.success && parsed.data.conversationId === message.conversationId) {
        if (mutation === 'message_reactions_updated') {
          applyReactions(parsed.data);
        } else {
          const target = mergeIncoming(parsed.data);
          if (target && cachedById(target.messageId, target.conversationSeq)) replaced.set(target.messageId, target);
        }
      }
    }
  }

  for (const update of reactionUpdates) applyReactions(update);

  for (const update of mediaUpdates) {
    const record = getRecord(update.messageId);
    if (record?.terminal || record?.removed) continue;
    const cached = cachedById(update.messageId);
    if (cached && isTerminalStatus(cached.displayStatus)) continue;
    const base = cached ? messageImage(cached) : record?.projection?.image;
    if (!sameMediaId(base, update.image)) continue;
    if (cached) {
      const merged = mergeIncoming(withMessageImage(cached, update.image));
      if (merged) replaced.set(merged.messageId, merged);
    } else if (record?.projection) {
      setRecord(update.messageId, {
        ...record,
        projection: { ...record.projection, image: mergeImageProjection(record.projection.image, update.image) },
      });
    }
  }

  // Only messages whose record (or whose quote's record) this run touched can change; incoming ones always count.
  const finalise = (message: ImMessage, isIncoming = false): ImMessage => {
    let result = replaced.get(message.messageId) ?? message;
    const ownTouched = isIncoming || touched.has(result.messageId);
    const quoteId = result.quotedMessage?.messageId;
    const quoteTouched = quoteId !== undefined && touched.has(quoteId);
    if (!ownTouched && !quoteTouched) return result;
    if (ownTouched) {
      const record = getRecord(result.messageId);
      if (record?.terminal && !isTerminalStatus(result.displayStatus)) {
        const status = record.projection?.sourceDisplayStatus;
        return {
          ...result,
          currentVersion: record.currentVersion ?? result.currentVersion,
          displayStatus: isTerminalStatus(status) ? status : 'RECALLED',
          displayPayload: null,
          displayTextPreview: null,
          quotedMessage: null,
        };
      }
      const recordImage = record?.projection?.image;
      const image = messageImage(result);
      if (image && recordImage && !isTerminalStatus(result.displayStatus) && sameMediaId(image, recordImage)) {
        const merged = mergeImageProjection(image, recordImage);
        if (merged && merged !== image) result = withMessageImage(result, merged);
      }
    }
    if (quoteTouched && result.quotedMessage) {
      const projection = getRecord(quoteId)?.projection;
      if (projection) result = { ...result, quotedMessage: quoteFromProjection(result.quotedMessage, projection) };
    }
    return result;
  };

  if (changes.size === 0 && replaced.size === 0 && quoteLinks.size === 0) {
    return { cache, accepted: accepted.map((m) => finalise(m, true)) };
  }

  // Messages that may change: the replaced and touched ones (found by their sequence), and quotes of touched ones.
  const ownTargets = new Map<string, number | null>();
  for (const [id, message] of replaced) ownTargets.set(id, message.conversationSeq);
  for (const id of touched)
    if (!ownTargets.has(id)) ownTargets.set(id, getRecord(id)?.projection?.conversationSeq ?? null);

  const mapList = (list: ImMessage[]): ImMessage[] => {
    if (list.length === 0) return list;
    let out: ImMessage[] | null = null;
    const update = (index: number) => {
      const before = (out ?? list)[index] as ImMessage;
      const after = finalise(before);
      if (after !== before) {
        out ??= list.slice();
        out[index] = after;
      }
    };
    for (const [id, seq] of ownTargets) {
      let index = seq !== null ? indexBySeq(list, seq, id) : -1;
      if (index < 0 && seq === null) {
        const found = idIndex(list).get(id);
        index = found ? list.indexOf(found) : -1;
      }
      if (index >= 0) update(index);
    }
    if (touched.size === 0) return out ?? list;
    if (recordedLists.has(list)) {
      // every message of a recorded list came through here, so the quote links know all its quotes
      for (const id of touched) {
        for (const [seq, quoting] of quoteLinks.get(id) ?? cache.quotedBy.get(id) ?? []) {
          const index = indexBySeq(list, seq, quoting);
          if (index >= 0) update(index);
        }
      }
    } else {
      for (let i = 0; i < list.length; i += 1) {
        const quote = (list[i] as ImMessage).quotedMessage;
        if (quote && touched.has(quote.messageId)) update(i);
      }
    }
    return out ?? list;
  };

  const messages = mapList(cache.messages);
  const olderMessages = mapList(cache.olderMessages);
  let detached = cache.detached;
  if (detached) {
    const detachedMessages = mapList(detached.messages);
    if (detachedMessages !== detached.messages) detached = { ...detached, messages: detachedMessages };
  }
  return {
    cache: {
      ...cache,
      messages,
      olderMessages,
      detached,
      targetVersions: cache.targetVersions.withChanges(changes),
      quotedBy: cache.quotedBy.withChanges(quoteLinks),
    },
    accepted: accepted.map((message) => finalise(message, true)),
  };
}

/** The fields a projection knows: a quote that leaves a field out (or null) must not erase what is known. */
function definedFields(projection: QuoteProjection): Partial<QuoteProjection> {
  const out: Record<string, unknown> = {};
  for (const [key, value] of Object.entries(projection)) if (value !== undefined && value !== null) out[key] = value;
  return out as Partial<QuoteProjection>;
}
