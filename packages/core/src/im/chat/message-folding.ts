import { createStore, type StoreApi } from 'zustand/vanilla';

export const FOLD_THRESHOLD = 550;
export const FOLD_PREVIEW = 220;
export const FOLD_FADE = 44;
const LINE_HEIGHT = 22;
const CHAR_WIDTH = 8;

/** 32-bit FNV-1a over the UTF-16 units of a text. */
export function fnv1a(text: string): number {
  let hash = 2166136261;
  for (let i = 0; i < text.length; i += 1) {
    hash ^= text.charCodeAt(i);
    hash = Math.imul(hash, 16777619) >>> 0;
  }
  return hash >>> 0;
}

/** Whether a message's text would stand taller than the fold threshold at this width (stops once over it). */
export function estimateExceedsFold(text: string, width: number): boolean {
  const perLine = Math.max(1, width / CHAR_WIDTH);
  let lines = 1;
  let used = 0;
  for (const char of text) {
    if (char === '\n') {
      lines += 1;
      used = 0;
    } else {
      const cost = (char.codePointAt(0) ?? 0) <= 127 ? 1 : 2;
      if (used + cost > perLine) {
        lines += 1;
        used = 0;
      }
      used += cost;
    }
    if (lines * LINE_HEIGHT > FOLD_THRESHOLD) return true;
  }
  return lines * LINE_HEIGHT > FOLD_THRESHOLD;
}

export interface FoldState {
  /** Decisions by key; the first decision for a key sticks. */
  decisions: ReadonlyMap<string, boolean>;
  expanded: ReadonlySet<string>;
  shouldFold(messageId: string, text: string, width: number, fontScale: number): boolean;
  expand(messageId: string): void;
  reset(): void;
}

/** Long-message folding decisions and the messages the person unfolded; reset with the account. */
export function createMessageFoldStore(): StoreApi<FoldState> {
  return createStore<FoldState>()((set, get) => ({
    decisions: new Map(),
    expanded: new Set(),
    shouldFold(messageId, text, width, fontScale) {
      const key = JSON.stringify([messageId, text.length, fnv1a(text), Math.round(width), Math.round(fontScale * 100)]);
      const known = get().decisions.get(key);
      if (known !== undefined) return known;
      const decision = estimateExceedsFold(text, width / fontScale);
      const decisions = new Map(get().decisions);
      decisions.set(key, decision);
      set({ decisions });
      return decision;
    },
    expand(messageId) {
      set({ expanded: new Set(get().expanded).add(messageId) });
    },
    reset: () => set({ decisions: new Map(), expanded: new Set() }),
  }));
}
