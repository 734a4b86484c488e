import type { ChatRow, MessageRow } from './chat-row-types';

export const DEFAULT_ROW_WIDTH = 262;
const CHARS_PER_LINE_AT_DEFAULT = 17;
const MAX_COUNTED_UNITS = 187;
const INLINE_EMOJI = /\[[^[\]\r\n]{1,80}\](?!\()/y;

/** Text width in units: an inline emoji token counts one, ASCII one, anything else two; counting stops above 187. */
export function textUnits(text: string): number {
  let units = 0;
  let index = 0;
  while (index < text.length && units <= MAX_COUNTED_UNITS) {
    INLINE_EMOJI.lastIndex = index;
    const token = INLINE_EMOJI.exec(text);
    if (token) {
      units += 1;
      index += token[0].length;
      continue;
    }
    const code = text.codePointAt(index)!;
    units += code <= 0x7f ? 1 : 2;
    index += code > 0xffff ? 2 : 1;
  }
  return units;
}

function lineEstimate(row: MessageRow, width: number): number {
  const perLine = Math.max(1, Math.round((CHARS_PER_LINE_AT_DEFAULT * width) / DEFAULT_ROW_WIDTH));
  let lines = Math.max(1, Math.ceil(textUnits(row.text) / perLine));
  if (row.quotedMessage) lines += 2;
  if (row.name) lines += 1;
  return lines + row.reactionRows;
}

const reactionSuffix = (row: MessageRow) => (row.hasReactions ? `-r${row.reactionRows}` : '');
const shape = (width: number | null, height: number | null) =>
  width && height && height > 1.2 * width ? 'tall' : 'wide';

function messageBucket(row: MessageRow, width: number): string {
  if (row.card) return `card${reactionSuffix(row)}`;
  if (row.sticker) return `sticker${reactionSuffix(row)}`;
  if (row.voice) return `voice${reactionSuffix(row)}`;
  if (row.video) return `video-${shape(row.video.width, row.video.height)}${reactionSuffix(row)}`;
  if (row.image) return `img-${shape(row.image.width, row.image.height)}${reactionSuffix(row)}`;
  const lines = lineEstimate(row, width);
  const r = row.hasReactions ? '-r' : '';
  if (row.linkPreview) {
    const n = lines + 4;
    return n <= 8 ? `lp-${n}${r}` : `lp-xl${r}`;
  }
  if (row.hasReactions) return lines <= 8 ? `txt-${lines}-r` : 'txt-xl-r';
  if (lines <= 6) return `txt-${lines}`;
  return lines <= 10 ? 'txt-8' : 'txt-xl';
}

/** The size class of a row: rows of one class are about the same height. */
export function chatRowSizeBucket(row: ChatRow, width: number = DEFAULT_ROW_WIDTH): string {
  if (row.kind === 'divider') return 'divider';
  if (row.kind === 'system') return 'system';
  return messageBucket(row, width);
}

/** `chatRowSizeBucket` remembered per row object and width. */
export function createChatRowSizeClassifier(): (row: ChatRow, width?: number) => string {
  const memo = new WeakMap<ChatRow, { width: number; bucket: string }>();
  return (row, width = DEFAULT_ROW_WIDTH) => {
    const known = memo.get(row);
    if (known && known.width === width) return known.bucket;
    const bucket = chatRowSizeBucket(row, width);
    memo.set(row, { width, bucket });
    return bucket;
  };
}

const LINE = 22;

/** A first guess of a bucket's height in pixels, before any row of it was measured. */
export function bucketSizeEstimate(bucket: string): number {
  if (bucket === 'divider') return 36;
  if (bucket === 'system') return 40;
  // text buckets count reaction rows among their lines already
  const reactions = /-r(\d)$/.exec(bucket);
  const extra = reactions ? 30 * Number(reactions[1]) : 0;
  const base = bucket.replace(/-r\d?$/, '');
  if (base === 'sticker') return 136 + extra;
  if (base === 'voice') return 64 + extra;
  if (base.endsWith('-tall')) return 296 + extra;
  if (base.endsWith('-wide')) return 176 + extra;
  if (base === 'card') return 220 + extra;
  const lines = /-(\d+)$/.exec(base);
  const count = lines ? Number(lines[1]) : 14;
  return 26 + LINE * count + extra;
}
