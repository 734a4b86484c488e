import {
  canReactToMessage,
  hasOwnReaction,
  reactionLabel,
  reactionNamesPreview,
  reactionNamesWidth,
  reactionParticipantNames,
} from '@lurq/core';
import type { ImMessage, ImReaction } from '@lurq/schemas';
import { useState } from 'react';
import { useI18n } from '../../../ui/i18n/i18n';
import { color } from '../../../ui/tokens/color';
import { fontSize } from '../../../ui/tokens/tokens';
import { ReactionIcon } from './reaction-icon';
import { ReactionPeopleDialog } from './reaction-people-dialog';
import { useToggleReaction } from './reaction-services';

export interface ReactionChipsProps {
  message: Pick<ImMessage, 'messageId' | 'messageType' | 'displayStatus' | 'reactions'>;
  myParticipantId: string | null;
  /** A participant's display name in this chat, for reactions that came without one. */
  chatNameOf?: (participantId: string) => string | null | undefined;
  /** The bubble's side: the chips line up under it. */
  align: 'start' | 'end';
  /** The row's width available to a chip's names; derived from the window when unknown. */
  rowWidth?: number | null;
}

function ReactionChip({
  reaction,
  mine,
  names,
  width,
  onToggle,
}: {
  reaction: ImReaction;
  mine: boolean;
  names: string[];
  width: number;
  onToggle: () => void;
}) {
  const { t, locale } = useI18n();
  const [peopleOpen, setPeopleOpen] = useState(false);
  const preview = reactionNamesPreview(names, width);
  const label = reactionLabel(reaction, locale) ?? t('chat.reactionFallback');
  const hidden = preview.hiddenCount;
  const more =
    hidden > 0 ? t(hidden === 1 ? 'chat.reactionMorePerson' : 'chat.reactionMorePeople', { count: hidden }) : '';
  const spoken = [label, preview.text, more, t(mine ? 'chat.reactionRemove' : 'chat.reactionAdd')]
    .filter(Boolean)
    .join(', ');
  return (
    <span
      data-reaction-chip={reaction.reactionTypeId}
      data-own={mine ? 'true' : 'false'}
      style={{
        display: 'inline-flex',
        alignItems: 'center',
        gap: 4,
        padding: '2px 8px 2px 4px',
        borderRadius: 999,
        border: `1px solid ${mine ? color.accent : color.borderSubtle}`,
        background: mine ? color.accentSoft : color.bgSurface,
        color: color.textBody,
        fontSize: fontSize.xs,
      }}
    >
      <button
        type="button"
        aria-label={spoken}
        aria-pressed={mine}
        onClick={onToggle}
        style={{
          display: 'inline-flex',
          alignItems: 'center',
          gap: 4,
          background: 'none',
          border: 0,
          padding: 0,
          color: 'inherit',
          cursor: 'pointer',
        }}
      >
        <ReactionIcon look={{ assetUrl: reaction.assetUrl, emoji: reaction.emoji, label }} size={24} />
        {!preview.cut && <span>{preview.text}</span>}
      </button>
      {(preview.cut || more) && (
        <button
          type="button"
          onClick={() => setPeopleOpen(true)}
          style={{ background: 'none', border: 0, padding: 0, color: 'inherit', cursor: 'pointer' }}
        >
          {preview.cut ? preview.text : ''}
          {more ? `${preview.cut ? ' ' : ''}${more}` : ''}
        </button>
      )}
      {peopleOpen && <ReactionPeopleDialog names={names} onClose={() => setPeopleOpen(false)} />}
    </span>
  );
}

/**
 * The reactions under a message, one chip per type in the message's order. A tap toggles the user's own
 * reaction of that type; the chips change only when the server answered.
 */
export function ReactionChips({ message, myParticipantId, chatNameOf, align, rowWidth = null }: ReactionChipsProps) {
  const { t } = useI18n();
  const toggle = useToggleReaction();
  const reactions = (message.reactions ?? []).filter((r) => r.count > 0);
  if (!canReactToMessage(message) || reactions.length === 0) return null;
  const width = reactionNamesWidth(rowWidth, window.innerWidth);
  return (
    <div
      data-reactions={message.messageId}
      style={{
        display: 'flex',
        flexWrap: 'wrap',
        gap: 4,
        marginTop: 4,
        justifyContent: align === 'end' ? 'flex-end' : 'flex-start',
      }}
    >
      {reactions.map((reaction) => (
        <ReactionChip
          key={reaction.reactionTypeId}
          reaction={reaction}
          mine={hasOwnReaction(message.reactions, reaction.reactionTypeId, myParticipantId)}
          names={reactionParticipantNames(reaction, (id) => chatNameOf?.(id)).map((n) => n ?? t('chat.reactionMember'))}
          width={width}
          onToggle={() => void toggle(message, reaction.reactionTypeId, myParticipantId)}
        />
      ))}
    </div>
  );
}
