import type { CustomMemeBatchResult } from './custom-meme-batch.ts';

type Values = Record<string, string | number>;
interface Translate {
  t(key: string, values?: Values): string;
  tp(key: string, count: number, values?: Values): string;
}

export interface CustomMemeSummary {
  text: string;
  /** How long the toast stays: longer when something was not added. */
  durationMs: number | undefined;
}

export const CUSTOM_MEME_SUMMARY_LONG_MS = 6000;

/** The toast after an add; null when an island refusal ended it (its own text is shown instead). */
export function customMemeBatchSummaryMessage(
  result: CustomMemeBatchResult,
  { t, tp }: Translate,
): CustomMemeSummary | null {
  if (result.islandErrorKey) return null;
  const { added, duplicates, failed, unprocessed } = result;
  const troubled = failed > 0 || unprocessed > 0;
  const durationMs = troubled ? CUSTOM_MEME_SUMMARY_LONG_MS : undefined;
  const duplicateLine = () => tp('chat.customMemeBatchDuplicate', duplicates, { count: duplicates });
  if (!troubled) {
    if (added > 0 && duplicates === 0) {
      return {
        text:
          added === 1 ? t('chat.customMemeAddSucceeded') : tp('chat.customMemeBatchSucceeded', added, { count: added }),
        durationMs,
      };
    }
    if (added === 0) return { text: duplicateLine(), durationMs };
    return {
      text: [tp('chat.customMemeBatchSucceeded', added, { count: added }), duplicateLine()].join('\n'),
      durationMs,
    };
  }
  const reasons = Object.entries(result.failures).filter(([, n]) => n > 0);
  if (added + duplicates + failed + unprocessed === 1 && failed === 1 && reasons.length === 1) {
    return { text: t(reasons[0]![0]), durationMs };
  }
  const lines = [
    tp('chat.customMemeBatchResult', failed + unprocessed, { count: failed + unprocessed, succeeded: added }),
  ];
  if (duplicates > 0) lines.push(duplicateLine());
  for (const [key, n] of reasons) lines.push(tp('chat.customMemeBatchFailureReason', n, { count: n, reason: t(key) }));
  if (unprocessed > 0) lines.push(tp('chat.customMemeBatchUnprocessed', unprocessed, { count: unprocessed }));
  return { text: lines.join('\n'), durationMs };
}
