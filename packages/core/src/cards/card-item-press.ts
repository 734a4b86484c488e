import { capabilityForRoute } from '../islands/island-capabilities.ts';
import type { CardItemAction, CardMessageItem } from './card-messages.ts';
import { resolveNewPageHref } from './new-page-href.ts';

/** What pressing a card message's item does in a chat. */
export type CardItemPress =
  | { kind: 'say'; text: string }
  /** The text goes into the composer, unsent, for the person to finish. */
  | { kind: 'prefill'; text: string }
  | { kind: 'navigate'; href: string }
  | { kind: 'showImage'; url: string }
  /** The island does not allow the page: the press says "island.unsupported". */
  | { kind: 'unsupported' };

export interface CardItemPressContext {
  conversationId: string;
  spaceNo: string | null;
  /** Whether the app has a screen at this path (an entry to a screen not built yet stays absent). */
  hasScreen(path: string): boolean;
  canUseCapability(name: string): boolean;
  /** Whether the chat can show a picture (its image viewer). */
  canShowImage: boolean;
}

const pathOf = (href: string) => href.split('?', 1)[0] ?? href;

/** The island and conversation go along when the link does not name them. */
function withChatQuery(href: string, context: CardItemPressContext): string {
  const at = href.indexOf('?');
  const query = new URLSearchParams(at < 0 ? '' : href.slice(at + 1));
  if (context.spaceNo && !query.has('spaceNo')) query.set('spaceNo', context.spaceNo);
  if (!query.has('conversationId')) query.set('conversationId', context.conversationId);
  return `${pathOf(href)}?${query.toString()}`;
}

/**
 * The press of an item's action, or null when the item offers none: a link outside the short list of pages a
 * card may open, a page the app does not have yet, or a picture the chat cannot show.
 */
export function resolveCardItemPress(
  action: CardItemAction | null,
  context: CardItemPressContext,
): CardItemPress | null {
  if (!action) return null;
  switch (action.type) {
    case 'say':
      return { kind: 'say', text: action.text.trim() };
    case 'showImage':
      return context.canShowImage ? { kind: 'showImage', url: action.imageUrl.trim() } : null;
    case 'newPage': {
      const href = resolveNewPageHref(action.link.trim());
      if (href === null || !context.hasScreen(pathOf(href))) return null;
      const capability = capabilityForRoute(href);
      if (capability && !context.canUseCapability(capability)) return { kind: 'unsupported' };
      return { kind: 'navigate', href: withChatQuery(href, context) };
    }
  }
}

/**
 * The press of an outreach list's item: an item that asks the person to type first puts its text into the
 * composer instead of sending it.
 */
export function resolveOutreachItemPress(
  item: Pick<CardMessageItem, 'action' | 'input'>,
  context: CardItemPressContext,
): CardItemPress | null {
  const press = resolveCardItemPress(item.action, context);
  return press?.kind === 'say' && item.input ? { kind: 'prefill', text: press.text } : press;
}
