import type { ShareActivity, ShareStaticCard } from './share-entry.ts';

type Item = { title: string; subtitle?: string | null };

/**
 * The card values a chat row carries (resolved from the card payload by the row builder), as far as sharing
 * reads them.
 */
export type ShareableCard =
  | { variant: 'outreachFeatureEntry'; feature: string; title: string; subtitle?: string | null }
  | { variant: 'outreachChoiceList'; title?: string | null; description?: string | null; items?: Item[] }
  | { variant: 'groupInvite'; title: string; description?: string | null }
  | { variant: 'choiceList' }
  | { variant: 'reminderRecommend'; title?: string | null; description?: string | null; items?: Item[] }
  | {
      variant: 'metaphysicsQian';
      direction?: string | null;
      qian: { number: string | number; heading: string; level: string; poem?: string | null };
    }
  | {
      variant: 'metaphysicsTarot';
      direction?: string | null;
      positions?: string[];
      cards: { name: string; keywords?: string[]; tarotId: string; orientation: string }[];
    }
  | {
      variant: 'gameSession';
      cardName: string;
      iconUrl?: string | null;
      status?: string | null;
      initiator?: { nickname: string } | null;
      players?: { nickname: string; outcome?: string | null }[];
      /** Present and valid once the game has a result. */
      result?: { summary: string } | null;
      text?: string | null;
      endedBy?: string | null;
    };

const SUMMARY_MAX = 180;
const ITEMS_MAX = 20;

/** White space collapsed, trimmed, at most 180 characters. */
export function shareSummary(text: string | null | undefined, max = SUMMARY_MAX): string {
  const collapsed = (text ?? '').replace(/\s+/g, ' ').trim();
  const chars = Array.from(collapsed);
  return chars.length > max ? chars.slice(0, max).join('') : collapsed;
}

const items = (list: readonly Item[] | undefined) =>
  (list ?? []).slice(0, ITEMS_MAX).map((item) => {
    const subtitle = shareSummary(item.subtitle);
    return subtitle ? { title: shareSummary(item.title), subtitle } : { title: shareSummary(item.title) };
  });

function staticCard(style: string, title: string, summary?: string | null, list?: readonly Item[]): ShareStaticCard {
  const card: ShareStaticCard = { style, title };
  const text = shareSummary(summary);
  if (text) card.summary = text;
  if (list) card.items = items(list);
  return card;
}

/** Game icons come only from the service's own content hosts, over https, with a plain path. */
export function isOwnContentIcon(url: string | null | undefined, contentHosts: readonly string[]): url is string {
  if (!url) return false;
  let parsed: URL;
  try {
    parsed = new URL(url);
  } catch {
    return false;
  }
  return (
    parsed.protocol === 'https:' &&
    contentHosts.includes(parsed.hostname) &&
    !url.includes('..') &&
    parsed.search === '' &&
    parsed.hash === '' &&
    parsed.username === '' &&
    parsed.password === ''
  );
}

function gameActivity(card: Extract<ShareableCard, { variant: 'gameSession' }>, contentHosts: readonly string[]) {
  const status = card.status === 'ACTIVE' || card.status === 'EXPIRED' ? card.status : 'ENDED';
  const players = card.players ?? [];
  const activity: ShareActivity = card.result
    ? {
        kind: 'GAME_RESULT',
        title: card.cardName,
        status,
        lines: players.map((p) => ({ text: p.nickname })),
        presentation: { summary: card.result.summary, players },
      }
    : {
        kind: 'GAME_INVITE',
        title: card.cardName,
        status,
        lines: card.initiator ? [{ text: card.initiator.nickname }] : [],
        presentation: { text: card.text ?? '', endedBy: card.endedBy ?? null },
      };
  if (isOwnContentIcon(card.iconUrl, contentHosts)) activity.iconUrl = card.iconUrl;
  return activity;
}

export interface CardShareParts {
  title: string;
  staticCard?: ShareStaticCard;
  activity?: ShareActivity;
}

/** Title and static card or activity of a known card, by variant. */
export function knownCardShareParts(
  card: ShareableCard,
  t: (key: string) => string,
  contentHosts: readonly string[],
): CardShareParts {
  switch (card.variant) {
    case 'outreachFeatureEntry':
      return { title: card.title, staticCard: staticCard(card.feature, card.title, card.subtitle) };
    case 'outreachChoiceList': {
      const title = card.title?.trim() || t('chat.reminderPresets.entryTitle');
      return { title, staticCard: staticCard('reminder_presets', title, card.description, card.items) };
    }
    case 'groupInvite':
      return {
        title: t('collaboration.inviteStep'),
        staticCard: staticCard('group_invite', card.title, card.description),
      };
    case 'choiceList':
      return { title: t('contentShare.firstMeet') };
    case 'reminderRecommend': {
      const title = card.title?.trim() || t('chat.reminderPresets.entryTitle');
      return { title, staticCard: staticCard('reminder_recommendation', title, card.description, card.items) };
    }
    case 'metaphysicsQian': {
      const { number, heading, level, poem } = card.qian;
      const line = { text: [String(number), heading, level].filter(Boolean).join(' · '), detail: poem ?? '' };
      const activity: ShareActivity = { kind: 'QIAN', lines: [line] };
      if (card.direction) activity.direction = card.direction;
      return { title: t('divination.qian.panelTitle'), activity };
    }
    case 'metaphysicsTarot': {
      const activity: ShareActivity = {
        kind: 'TAROT',
        positions: card.positions ?? [],
        lines: card.cards.map((c) => ({
          text: c.name,
          detail: (c.keywords ?? []).join(' · '),
          tarotId: c.tarotId,
          orientation: c.orientation,
        })),
      };
      if (card.direction) activity.direction = card.direction;
      return { title: t('divination.tarot.title'), activity };
    }
    case 'gameSession':
      return { title: card.cardName, activity: gameActivity(card, contentHosts) };
  }
}
