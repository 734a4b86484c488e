import type { MouseEvent } from 'react';
import { Badge } from '../../../ui/primitives/badge';
import { Icon } from '../../../ui/icons/icon';
import { useI18n } from '../../../ui/i18n/i18n';
import { color } from '../../../ui/tokens/color';
import type { IslandCardModel, RowModel } from '../model/row-models';
import { ConversationRow } from './conversation-row';
import { AgentAvatar, IslandAvatar, PersonAvatar } from './island-avatar';

export interface IslandCardProps {
  card: IslandCardModel;
  selectedId: string | null;
  onOpen(row: RowModel): void;
  onMenu(row: RowModel, event: MouseEvent): void;
}

function Speakers({ card }: { card: IslandCardModel }) {
  const { t } = useI18n();
  const speakers = card.group.speakers;
  if (speakers.length === 0) return null;
  return (
    <span
      role="img"
      aria-label={t('collaboration.unreadPeople', {
        count: card.island.collaborationGroup?.unreadSpeakerCount ?? speakers.length,
      })}
      style={{ display: 'flex', flexShrink: 0 }}
    >
      {speakers.map((person, index) => (
        <span
          key={person.personNo ?? index}
          style={{ marginLeft: index === 0 ? 0 : -6, borderRadius: '50%', border: `1.5px solid ${color.bgSurface}` }}
        >
          <PersonAvatar name={person.nickname ?? null} avatar={person.avatarId ?? null} size={18} />
        </span>
      ))}
    </span>
  );
}

/** An island: its group chat and, below it, the private chat with its octopus. */
export function IslandCard({ card, selectedId, onOpen, onMenu }: IslandCardProps) {
  const { t } = useI18n();
  const { group, dm } = card;
  const tags = (
    <>
      {group.pinned ? (
        <Badge tone="ink" small>
          {t('conversations.pinnedTag')}
        </Badge>
      ) : null}
      {group.partnerLeft ? (
        <Badge tone="gray" small>
          {t('group.partnerLeftBadge')}
        </Badge>
      ) : null}
      {group.muted ? (
        <Icon name="bell-off" size={14} color={color.textTertiary} label={t('conversations.mutedTag')} />
      ) : null}
    </>
  );
  return (
    <section
      data-space-no={card.spaceNo}
      aria-label={group.title}
      style={{
        margin: '0 12px 10px',
        borderRadius: 18,
        border: `1px solid ${color.borderCard}`,
        background: color.bgSurface,
        overflow: 'hidden',
      }}
    >
      <ConversationRow
        row={group}
        avatar={<IslandAvatar island={card.island} />}
        tags={tags}
        beforeBadge={<Speakers card={card} />}
        selected={selectedId === group.conversationId}
        onOpen={() => onOpen(group)}
        onMenu={(event) => onMenu(group, event)}
      />
      {dm ? (
        <div style={{ borderTop: `1px solid ${color.borderHairline}` }}>
          <ConversationRow
            row={dm}
            compact
            avatar={<AgentAvatar island={card.island} />}
            selected={selectedId === dm.conversationId}
            onOpen={() => onOpen(dm)}
            onMenu={(event) => onMenu(dm, event)}
          />
        </div>
      ) : null}
    </section>
  );
}
