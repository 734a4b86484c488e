import {
  adoptionKey,
  cardItemEntryExt,
  type CardMessageItem,
  type CardMessageMember,
  type CardMessageValue,
} from '@lurq/core';
import { useEffect } from 'react';
import { useStore } from 'zustand';
import { useMessaging } from '../../../app/feature-api/messaging-hooks';
import { UserAvatar } from '../../../ui/avatar/avatar';
import { useI18n } from '../../../ui/i18n/i18n';
import { color } from '../../../ui/tokens/color';
import {
  CardButton,
  CardIcon,
  CardMessageFrame,
  cardBodyStyle,
  cardCaptionStyle,
  cardTitleStyle,
  stopPress,
} from './card-message-frame';
import type { CardMessageChat } from './use-card-message-chat';

type ChoiceCard = Extract<CardMessageValue, { variant: 'outreachChoiceList' | 'reminderRecommend' }>;

const WORDLESS = /^[^\p{L}\p{N}]+$/u;

/** In an outreach list a first word that is only a mark (an emoji) is the item's icon, when more words follow. */
function splitIcon(item: CardMessageItem): { icon: string | null; title: string } {
  if (item.icon) return { icon: item.icon, title: item.title };
  const match = /^(\S+)\s+(\S.*)$/su.exec(item.title.trim());
  if (match && WORDLESS.test(match[1]!) && [...match[1]!].length <= 8) return { icon: match[1]!, title: match[2]! };
  return { icon: null, title: item.title };
}

function ItemRow(props: { item: CardMessageItem; onPress?: (() => void) | undefined; trailing?: React.ReactNode }) {
  const { icon, title } = splitIcon(props.item);
  const pressable = props.onPress
    ? {
        role: 'button' as const,
        tabIndex: 0,
        onClick: (event: React.MouseEvent) => {
          stopPress(event);
          props.onPress?.();
        },
      }
    : {};
  return (
    <div
      data-card-item={props.item.id}
      data-pressable={props.onPress ? 'true' : 'false'}
      {...pressable}
      style={{
        display: 'flex',
        alignItems: 'center',
        gap: 8,
        padding: '8px 10px',
        borderRadius: 10,
        background: color.bgSubtle,
        cursor: props.onPress ? 'pointer' : 'default',
      }}
    >
      <CardIcon icon={icon} />
      <div style={{ flex: 1, minWidth: 0 }}>
        <div style={{ fontSize: 14, overflowWrap: 'anywhere' }}>{title}</div>
        {props.item.subtitle ? <div style={cardCaptionStyle}>{props.item.subtitle}</div> : null}
      </div>
      {props.trailing ?? (props.onPress ? <span style={{ color: color.textTertiary }}>›</span> : null)}
    </div>
  );
}

const MEMBERS_SHOWN = 5;

/** The people a list is meant for: a few overlapping faces, and how many more. */
function CardMembers({ members }: { members: readonly CardMessageMember[] }) {
  if (members.length === 0) return null;
  const shown = members.slice(0, MEMBERS_SHOWN);
  const more = members.length - shown.length;
  return (
    <div
      data-testid="card-members"
      aria-label={members.map((member) => member.name).join(', ')}
      style={{ display: 'flex', alignItems: 'center', marginTop: 2 }}
    >
      {shown.map((member, index) => (
        <span
          key={`${index}:${member.name}`}
          data-card-member={member.name}
          style={{ marginLeft: index === 0 ? 0 : -6, borderRadius: '50%', boxShadow: `0 0 0 2px ${color.bgSurface}` }}
        >
          <UserAvatar avatar={member.avatar} name={member.name} size={22} />
        </span>
      ))}
      {more > 0 ? <span style={{ ...cardCaptionStyle, marginLeft: 6 }}>+{more}</span> : null}
    </div>
  );
}

/** A suggestion's button: taken up once per card; only where the island allows reminders and texts here. */
function AdoptButton({ chat, messageId, item }: { chat: CardMessageChat; messageId: string; item: CardMessageItem }) {
  const { t } = useI18n();
  const messaging = useMessaging();
  useEffect(() => void messaging.recommendAdoptions.ensureLoaded(), [messaging]);
  const state = useStore(
    messaging.recommendAdoptions.store,
    (s) => s.items[adoptionKey(chat.conversationId, messageId, item.id)],
  );
  if (state === 'adopted') {
    return (
      <span data-adoption="adopted" style={{ fontSize: 12, color: color.accentText }}>
        {t('reminderRecommend.adopted')}
      </span>
    );
  }
  const say = item.action?.type === 'say' ? item.action.text.trim() : '';
  if (!say) return null;
  // the suggestion names the octopus, so that it answers in a group that waits to be named
  const mention = chat.group && chat.agentName ? `@${chat.agentName} ` : '';
  const text = say.startsWith(mention) ? say : mention + say;
  return (
    <CardButton
      testId="adopt"
      primary
      disabled={state === 'adopting'}
      label={t('reminderRecommend.adopt')}
      onPress={() => void messaging.recommendAdoptions.adopt(chat.conversationId, messageId, item.id, text)}
    />
  );
}

/** Outreach choice lists and reminder recommendations: a title, a line and the items to choose from. */
export function ChoiceListCard({
  card,
  messageId,
  chat,
}: {
  card: ChoiceCard;
  messageId: string;
  chat: CardMessageChat;
}) {
  const { t } = useI18n();
  const recommend = card.variant === 'reminderRecommend';
  const adoptable = recommend && !chat.crossRegion && chat.can('reminder') && chat.can('text');
  return (
    <CardMessageFrame variant={card.variant} instanceId={card.instanceId}>
      <div style={cardTitleStyle}>{card.title ?? t('chat.reminderPresets.entryTitle')}</div>
      {card.description ? <div style={cardBodyStyle}>{card.description}</div> : null}
      {card.variant === 'reminderRecommend' ? <CardMembers members={card.members} /> : null}
      <div style={{ display: 'flex', flexDirection: 'column', gap: 6, marginTop: 4 }}>
        {card.items.map((item) => {
          if (recommend) {
            return (
              <ItemRow
                key={item.id}
                item={item}
                trailing={adoptable ? <AdoptButton chat={chat} messageId={messageId} item={item} /> : <span />}
              />
            );
          }
          const press = chat.outreachPressOf(item);
          const ext = cardItemEntryExt('outreachChoiceList', messageId, item.id);
          return <ItemRow key={item.id} item={item} onPress={press ? () => chat.run(press, ext) : undefined} />;
        })}
      </div>
    </CardMessageFrame>
  );
}
