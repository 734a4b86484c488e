import type { ImConversationNotificationSettings } from '@lurq/schemas';

type Settings = ImConversationNotificationSettings;

/** The higher version wins; equal versions take the incoming; an absent incoming keeps the old. */
export function pickNotificationSettings(
  current: Settings | undefined,
  incoming: Settings | undefined,
): Settings | undefined {
  if (!incoming) return current;
  if (!current) return incoming;
  return incoming.version >= current.version ? incoming : current;
}

export function isConversationMuted(
  settings: Settings | null | undefined,
  now: number,
  parse: (text: string) => number,
): boolean {
  if (!settings) return false;
  if (settings.level !== 'ALL') return true;
  if (!settings.muteUntil) return false;
  const until = parse(settings.muteUntil);
  return Number.isFinite(until) && until > now;
}

/** Whether a change of settings unmutes the conversation or raises its version while not muted. */
export function unmutesOrRaises(
  previous: Settings | undefined,
  next: Settings | undefined,
  now: number,
  parse: (text: string) => number,
): boolean {
  if (!next || isConversationMuted(next, now, parse)) return false;
  return isConversationMuted(previous, now, parse) || next.version > (previous?.version ?? 0);
}
