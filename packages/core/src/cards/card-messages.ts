import {
  PRESET_TEXT_PLACEHOLDER,
  presetInputSchema,
  type ImParticipantItem,
  type PresetInput,
  lazySchema,
} from '@lurq/schemas';
import { z } from 'zod';
import { isAllowedMediaUrl } from '../media/media-url.ts';

/** A card message's payload ("lurq.card.message.v1"): the server's card type and its data. */
export const CARD_MESSAGE_SCHEMA = 'lurq.card.message.v1';

export const CARD_MESSAGE_TYPES = {
  groupInvite: 'collaboration.group_invite',
  gameSession: 'game.session',
  outreachFeatureEntry: 'proactive_outreach.feature_entry',
  outreachChoiceList: 'proactive_outreach.choice_list',
  reminderRecommend: 'reminder.recommendation',
} as const;

/** Choice lists show at most this many items. */
export const MAX_CARD_MESSAGE_ITEMS = 20;

const filled = lazySchema(() => z.string().refine((value) => value.trim().length > 0));
const text = lazySchema(() => z.string().nullish().catch(null));

/** What an item (or a feature entry) does when pressed; each value non-empty after trimming. */
export const cardItemActionSchema = lazySchema(() =>
  z.discriminatedUnion('type', [
    z.object({ type: z.literal('newPage'), link: filled }),
    z.object({ type: z.literal('showImage'), imageUrl: filled }),
    z.object({ type: z.literal('say'), text: filled }),
  ]),
);
export type CardItemAction = z.infer<typeof cardItemActionSchema>;

/** A preset input counts only whole: its template, when it has one, keeps the slot for the typed words. */
const itemInputSchema = lazySchema(() =>
  presetInputSchema
    .refine((input) => input.messageTemplate === undefined || input.messageTemplate.includes(PRESET_TEXT_PLACEHOLDER))
    .nullish()
    .catch(null),
);

const itemSchema = lazySchema(() =>
  z.object({
    id: z.union([filled, z.number().finite()]).transform(String),
    icon: text,
    title: filled,
    subtitle: text,
    action: cardItemActionSchema.nullish().catch(null),
    input: itemInputSchema,
  }),
);

/** Members show a few faces with the list, never a crowd. */
export const MAX_CARD_MESSAGE_MEMBERS = 20;

const memberSchema = lazySchema(() => z.object({ name: filled.transform((name) => name.trim()), avatarKey: text }));
// members that do not parse are dropped one by one below
const ticketSchema = lazySchema(() =>
  z
    .object({ members: z.array(z.unknown()).catch([]).default([]) })
    .nullish()
    .catch(null),
);

export interface CardMessageItem {
  id: string;
  /** A short text icon (an emoji), or a picture's URL that passed the media check; null for none. */
  icon: string | null;
  title: string;
  subtitle: string | null;
  action: CardItemAction | null;
  /** A `say` item that asks the person to type first (its preset input), or null. */
  input: PresetInput | null;
}

/** Someone a list is meant for: a name and an avatar value (null: the name's initial). */
export interface CardMessageMember {
  name: string;
  avatar: string | null;
}

const choiceListSchema = lazySchema(() =>
  z.object({
    title: text,
    description: text,
    // items that do not parse are dropped one by one below
    items: z.array(z.unknown()).catch([]).default([]),
    ticket: ticketSchema,
  }),
);

const groupInviteSchema = lazySchema(() =>
  z.object({
    groupNo: z.string().min(1).max(32),
    title: z.string(),
    description: z.string().nullish().catch(null),
  }),
);

const featureEntrySchema = lazySchema(() =>
  z.object({
    feature: z.enum(['notebook', 'divination']),
    title: filled,
    subtitle: text,
    body: text,
    action: cardItemActionSchema.nullish().catch(null),
  }),
);

const gameSessionSchema = lazySchema(() =>
  z.object({
    appKey: z.string().nullish().catch(null),
    gameName: filled,
    iconUrl: text,
    initiatorName: text,
    state: text,
    endedByName: text,
    text,
    result: z.object({ summary: text }).passthrough().nullish().catch(null),
  }),
);

const payloadSchema = lazySchema(() =>
  z.object({
    schema: z.literal(CARD_MESSAGE_SCHEMA).optional(),
    cardInstanceId: z.string().nullish().catch(null),
    card: z.object({ type: z.string(), version: z.unknown().optional(), data: z.unknown() }),
  }),
);

export type GameSessionStatus = 'ACTIVE' | 'EXPIRED' | 'ENDED';

interface Base {
  /** The card instance id (`cardInstanceId`), or null. */
  instanceId: string | null;
}

export type CardMessageValue =
  | (Base & { variant: 'groupInvite'; groupNo: string; title: string; description: string })
  | (Base & {
      variant: 'gameSession';
      appKey: string | null;
      gameName: string;
      iconUrl: string | null;
      initiatorName: string | null;
      status: GameSessionStatus;
      endedByName: string | null;
      /** The card's own text; null for a plain session or result (the card says so itself). */
      text: string | null;
      hasResult: boolean;
    })
  | (Base & {
      variant: 'outreachFeatureEntry';
      feature: 'notebook' | 'divination';
      title: string;
      subtitle: string | null;
      body: string | null;
      action: CardItemAction | null;
    })
  | (Base & {
      variant: 'outreachChoiceList';
      title: string | null;
      description: string | null;
      items: CardMessageItem[];
    })
  | (Base & {
      variant: 'reminderRecommend';
      title: string | null;
      description: string | null;
      items: CardMessageItem[];
      members: CardMessageMember[];
    });

export type CardMessageVariant = CardMessageValue['variant'];

const blankToNull = (value: string | null | undefined) => (value && value.trim() ? value : null);

/** A picture's URL passes the media check; an image action whose URL does not is dropped. */
function safeAction(action: CardItemAction | null | undefined, mediaOk: (url: string) => boolean) {
  if (!action) return null;
  if (action.type === 'showImage' && !mediaOk(action.imageUrl.trim())) return null;
  return action;
}

function safeIcon(icon: string | null | undefined, mediaOk: (url: string) => boolean): string | null {
  const value = blankToNull(icon)?.trim() ?? null;
  if (value === null) return null;
  if (value.includes('://') || value.startsWith('//') || value.startsWith('data:'))
    return mediaOk(value) ? value : null;
  // a text icon is an emoji or a short mark, never a sentence
  return [...value].length <= 8 ? value : null;
}

function choiceItems(raw: readonly unknown[], mediaOk: (url: string) => boolean): CardMessageItem[] {
  const items: CardMessageItem[] = [];
  const seen = new Set<string>();
  for (const entry of raw) {
    if (items.length >= MAX_CARD_MESSAGE_ITEMS) break;
    const parsed = itemSchema.safeParse(entry);
    if (!parsed.success || seen.has(parsed.data.id)) continue;
    seen.add(parsed.data.id);
    items.push({
      id: parsed.data.id,
      icon: safeIcon(parsed.data.icon, mediaOk),
      title: parsed.data.title,
      subtitle: blankToNull(parsed.data.subtitle),
      action: safeAction(parsed.data.action, mediaOk),
      input: parsed.data.action?.type === 'say' ? (parsed.data.input ?? null) : null,
    });
  }
  return items;
}

type Participant = Pick<ImParticipantItem, 'participantType' | 'displayName' | 'avatar'>;

const people = (participants: readonly Participant[]) =>
  participants.filter((participant) => participant.participantType === 'USER');

/**
 * The members a list names (its ticket's), each with its own avatar or else the avatar of the person of that
 * name in the chat; a list that names none is meant for the chat's people.
 */
function listMembers(raw: readonly unknown[], participants: readonly Participant[]): CardMessageMember[] {
  const named: CardMessageMember[] = [];
  for (const entry of raw) {
    if (named.length >= MAX_CARD_MESSAGE_MEMBERS) break;
    const member = memberSchema.safeParse(entry);
    if (!member.success) continue;
    const avatar =
      blankToNull(member.data.avatarKey) ??
      blankToNull(people(participants).find((p) => p.displayName?.trim() === member.data.name)?.avatar);
    named.push({ name: member.data.name, avatar });
  }
  if (named.length > 0) return named;
  return people(participants)
    .slice(0, MAX_CARD_MESSAGE_MEMBERS)
    .map((p) => ({ name: p.displayName?.trim() ?? '', avatar: blankToNull(p.avatar) }));
}

function gameStatus(state: string | null | undefined): GameSessionStatus {
  return state === 'ACTIVE' || state === 'EXPIRED' ? state : 'ENDED';
}

export interface CardMessageOptions {
  /** The media check (by default the core's one check). */
  isMediaUrlAllowed?: (url: string) => boolean;
  /** The chat's participants: the people a list is meant for when it names none. */
  participants?: readonly Participant[];
}

/**
 * The card a CARD message shows, from its payload, or null when the payload is no card this desktop draws (the
 * row then shows the message's text). Malformed optional parts are dropped, a malformed required part drops the
 * card; every picture URL passes the media check.
 */
export function resolveCardMessagePayload(payload: unknown, options: CardMessageOptions = {}): CardMessageValue | null {
  const mediaOk = options.isMediaUrlAllowed ?? ((url: string) => isAllowedMediaUrl(url));
  const envelope = payloadSchema.safeParse(payload);
  if (!envelope.success) return null;
  const instanceId = blankToNull(envelope.data.cardInstanceId);
  const { type, data } = envelope.data.card;
  switch (type) {
    case CARD_MESSAGE_TYPES.groupInvite: {
      const invite = groupInviteSchema.safeParse(data);
      if (!invite.success) return null;
      return {
        variant: 'groupInvite',
        instanceId,
        groupNo: invite.data.groupNo,
        title: invite.data.title,
        description: invite.data.description ?? '',
      };
    }
    case CARD_MESSAGE_TYPES.gameSession: {
      const game = gameSessionSchema.safeParse(data);
      if (!game.success) return null;
      const icon = blankToNull(game.data.iconUrl);
      return {
        variant: 'gameSession',
        instanceId,
        appKey: blankToNull(game.data.appKey),
        gameName: game.data.gameName,
        iconUrl: icon && mediaOk(icon) ? icon : null,
        initiatorName: blankToNull(game.data.initiatorName),
        status: gameStatus(game.data.state),
        endedByName: blankToNull(game.data.endedByName),
        text: blankToNull(game.data.text),
        hasResult: !!game.data.result,
      };
    }
    case CARD_MESSAGE_TYPES.outreachFeatureEntry: {
      const entry = featureEntrySchema.safeParse(data);
      if (!entry.success) return null;
      return {
        variant: 'outreachFeatureEntry',
        instanceId,
        feature: entry.data.feature,
        title: entry.data.title,
        subtitle: blankToNull(entry.data.subtitle),
        body: blankToNull(entry.data.body),
        action: safeAction(entry.data.action, mediaOk),
      };
    }
    case CARD_MESSAGE_TYPES.outreachChoiceList:
    case CARD_MESSAGE_TYPES.reminderRecommend: {
      const list = choiceListSchema.safeParse(data);
      if (!list.success) return null;
      const common = {
        instanceId,
        title: blankToNull(list.data.title),
        description: blankToNull(list.data.description),
        items: choiceItems(list.data.items, mediaOk),
      };
      if (type === CARD_MESSAGE_TYPES.outreachChoiceList) return { variant: 'outreachChoiceList', ...common };
      const members = listMembers(list.data.ticket?.members ?? [], options.participants ?? []);
      return { variant: 'reminderRecommend', ...common, members };
    }
    default:
      return null;
  }
}
