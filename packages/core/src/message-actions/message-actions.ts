import { isMessageAvailable } from '../reactions/message-reactions.ts';
import { isWithinRecallWindow } from './recall-window.ts';

export type MessageActionKind =
  | 'copy'
  | 'selectText'
  | 'quote'
  | 'forward'
  | 'multiSelect'
  | 'favorite'
  | 'saveToNotebook'
  | 'voiceToText'
  | 'recall'
  | 'addCustomMeme'
  | 'delete';

export interface MessageAction {
  kind: MessageActionKind;
  labelKey: string;
  /** Save to notebook on a cross-region image still being prepared: an empty slot keeps the layout steady. */
  placeholder?: boolean;
}

/** What the menu needs of the message it opened on. */
export interface MessageActionSubject {
  messageType: string;
  displayStatus?: string | null;
  serverReceivedAt?: string | null;
  mine: boolean;
  /** TEXT messages: the shown text; the server's preview text stands in when it is empty. */
  text?: string | null;
  previewText?: string | null;
  hasAttachedCard?: boolean;
  hasNotebookReceipt?: boolean;
  /** The card `type` of a shared-content card ("share.chat_fragment", ...). */
  sharedContentType?: string | null;
  image?: { mediaId?: string | null; state?: string | null; url?: string | null } | null;
  sticker?: { source: string; memeId?: number | null } | null;
  voice?: { transcriptLoading: boolean; transcriptShown: boolean } | null;
}

/**
 * The chat around the message. The optional blocks belong to features of their own; while one is absent its
 * action is absent too (no entry that leads nowhere).
 */
export interface MessageActionContext {
  now: number;
  /** The island capability check for this conversation. */
  can(capability: string): boolean;
  crossRegion: boolean;
  /** The private AI companion's own chat: copy only. */
  vizChat: boolean;
  reactionCatalogHasTypes: boolean;
  forward?: { allowedForIsland: boolean };
  favorites?: { loaded: boolean; isFavorited: boolean; islandAllows: boolean };
  notebookPhotos?: { enabled: boolean };
  voiceToText?: boolean;
  customMemeClone?: boolean;
}

export interface MessageActionMenu {
  /** The quick reaction row above the actions. */
  reactions: boolean;
  actions: MessageAction[];
  /** The copy text before inline emoji are written as labels. */
  copyText: string;
}

const RECALLABLE = new Set(['TEXT', 'IMAGE', 'VIDEO', 'VOICE', 'STICKER', 'CARD']);
const FAVORABLE = new Set(['TEXT', 'IMAGE', 'VIDEO', 'VOICE', 'CARD']);

export function resolveMessageCopyText(subject: Pick<MessageActionSubject, 'messageType' | 'text' | 'previewText'>) {
  if (subject.messageType !== 'TEXT') return '';
  return subject.text || subject.previewText || '';
}

export function canRecallMessage(subject: MessageActionSubject, now: number, can: (name: string) => boolean) {
  return (
    can('recall') &&
    subject.mine &&
    ['NORMAL', 'EDITED'].includes(subject.displayStatus ?? 'NORMAL') &&
    RECALLABLE.has(subject.messageType) &&
    isWithinRecallWindow(subject.serverReceivedAt, now)
  );
}

export function canShareSingleMessage(subject: MessageActionSubject): boolean {
  if (!isMessageAvailable(subject.displayStatus)) return false;
  switch (subject.messageType) {
    case 'IMAGE':
    case 'VIDEO':
      return true;
    case 'TEXT':
      return !subject.hasAttachedCard && !subject.hasNotebookReceipt;
    case 'CARD':
      return (
        !!subject.sharedContentType &&
        subject.sharedContentType.startsWith('share.') &&
        subject.sharedContentType !== 'share.dock_recruitment'
      );
    default:
      return false;
  }
}

/** Save to notebook: the action, an empty slot in its place, or nothing. */
function notebookPhotoAction(subject: MessageActionSubject, context: MessageActionContext): 'action' | 'slot' | null {
  if (!context.notebookPhotos?.enabled || !context.can('photo') || !context.can('photo.write')) return null;
  if (subject.messageType !== 'IMAGE' || !isMessageAvailable(subject.displayStatus) || !subject.image) return null;
  const { mediaId, state, url } = subject.image;
  if (!context.crossRegion) return mediaId ? null : 'action';
  if (url && ((!mediaId && !state) || (mediaId && state === 'ready'))) return 'action';
  return state === 'pending' || (state === 'ready' && !url) ? 'slot' : null;
}

export function canFavoriteMessage(subject: MessageActionSubject, context: MessageActionContext): boolean {
  const favorites = context.favorites;
  if (!favorites?.loaded || !favorites.islandAllows || !context.can('favorite')) return false;
  if (!isMessageAvailable(subject.displayStatus) || !FAVORABLE.has(subject.messageType)) return false;
  if (subject.messageType === 'IMAGE' && subject.image?.mediaId) return false;
  return !context.crossRegion || subject.messageType === 'TEXT';
}

/** The actions of a message row in menu order, the quick reaction row, and the copy text. */
export function resolveMessageActions(subject: MessageActionSubject, context: MessageActionContext): MessageActionMenu {
  const copyText = resolveMessageCopyText(subject);
  if (context.vizChat) {
    return { reactions: false, actions: copyText ? [{ kind: 'copy', labelKey: 'chat.actionCopy' }] : [], copyText };
  }
  const available = isMessageAvailable(subject.displayStatus);
  const actions: MessageAction[] = [];
  const add = (kind: MessageActionKind, labelKey: string, placeholder = false) =>
    actions.push(placeholder ? { kind, labelKey, placeholder } : { kind, labelKey });

  if (copyText) add('copy', 'chat.actionCopy');
  if (copyText && subject.messageType === 'TEXT') add('selectText', 'chat.actionSelectText');
  if (context.can('quote') && available) add('quote', 'chat.actionQuote');
  if (context.forward?.allowedForIsland && canShareSingleMessage(subject)) add('forward', 'favorite.forwardAction');
  add('multiSelect', 'chat.actionMultiSelect');
  if (canFavoriteMessage(subject, context)) {
    add('favorite', context.favorites?.isFavorited ? 'favorite.removeAction' : 'chat.actionFavorite');
  }
  const notebook = notebookPhotoAction(subject, context);
  if (notebook) add('saveToNotebook', 'notebook.photo.saveAction', notebook === 'slot');
  if (context.voiceToText && context.can('voice') && subject.messageType === 'VOICE' && subject.voice) {
    if (!subject.voice.transcriptLoading) {
      add('voiceToText', subject.voice.transcriptShown ? 'chat.voiceToTextHide' : 'chat.voiceToText');
    }
  }
  if (canRecallMessage(subject, context.now, context.can)) add('recall', 'chat.actionRecall');
  const sticker = subject.sticker;
  if (
    context.customMemeClone &&
    context.can('custom_sticker') &&
    subject.messageType === 'STICKER' &&
    sticker?.source === 'CUSTOM' &&
    (sticker.memeId ?? 0) > 0 &&
    !subject.mine
  ) {
    add('addCustomMeme', 'chat.actionAddCustomMeme');
  }
  add('delete', 'chat.actionDelete');

  const reactions =
    context.reactionCatalogHasTypes &&
    context.can('message_reactions') &&
    available &&
    subject.messageType !== 'SYSTEM_EVENT';
  return { reactions, actions, copyText };
}

/** System lines (notices, recalled messages) offer delete only. */
export function resolveSystemRowActions(): MessageActionMenu {
  return { reactions: false, actions: [{ kind: 'delete', labelKey: 'chat.actionDelete' }], copyText: '' };
}

/** A menu with no action and no reactions does not open. */
export const messageMenuOpens = (menu: MessageActionMenu) => menu.reactions || menu.actions.length > 0;
