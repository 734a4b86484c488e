import type { KeyValueStorage } from '@lurq/core';

export const DEFAULT_POPUP_ID = 'upgrade_popup';
export const LAUNCH_POPUP_SEEN_KEY = '@lurq/launch_popup_seen_v1';
const HOUR_MS = 3_600_000;

export interface LaunchPopup {
  id?: string | null;
  forceAppear?: boolean;
  frequency?: { type?: string; hours?: number } | null;
}

export type PopupSeenMap = Record<string, number>;

export function popupIdOf(popup: LaunchPopup): string {
  return popup.id || DEFAULT_POPUP_ID;
}

export function shouldShowByFrequency(popup: LaunchPopup, seen: PopupSeenMap, now: number): boolean {
  if (popup.forceAppear) return true;
  const last = seen[popupIdOf(popup)];
  const type = popup.frequency?.type;
  if (type === 'once') return last === undefined;
  if (type === 'cooldown') {
    const hours = Number(popup.frequency?.hours ?? 0);
    return last === undefined || now - last >= hours * HOUR_MS;
  }
  return true;
}

export async function loadPopupSeen(storage: KeyValueStorage): Promise<PopupSeenMap> {
  try {
    const raw = await storage.getItem(LAUNCH_POPUP_SEEN_KEY);
    const parsed: unknown = raw ? JSON.parse(raw) : {};
    if (!parsed || typeof parsed !== 'object' || Array.isArray(parsed)) return {};
    return Object.fromEntries(
      Object.entries(parsed).filter(
        (entry): entry is [string, number] => typeof entry[1] === 'number' && Number.isFinite(entry[1]),
      ),
    );
  } catch {
    return {};
  }
}

export async function persistPopupShown(storage: KeyValueStorage, id: string, at: number): Promise<void> {
  const seen = await loadPopupSeen(storage);
  await storage.setItem(LAUNCH_POPUP_SEEN_KEY, JSON.stringify({ ...seen, [id]: at }));
}

/** Nothing is offered at launch in this edition. */
export function LaunchPopupHost() {
  return null;
}
