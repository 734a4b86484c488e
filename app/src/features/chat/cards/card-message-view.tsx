import type { CardMessageValue } from '@lurq/core';
import { useCallback } from 'react';
import { useI18n } from '../../../ui/i18n/i18n';
import { useImagePreview } from '../../../ui/image-preview/use-image-preview';
import type { ContentRendererProps } from '../bubbles/row-renderers';
import { CardIcon, CardMessageFrame, cardBodyStyle, cardCaptionStyle, cardTitleStyle } from './card-message-frame';
import { ChoiceListCard } from './choice-list-card';
import { GroupInvitationMessage } from './group-invitation-message';
import { showToast } from '../../../ui/toast/toast-store';
import { useCardMessageChat, type CardMessageChat } from './use-card-message-chat';

type GameCard = Extract<CardMessageValue, { variant: 'gameSession' }>;
type FeatureCard = Extract<CardMessageValue, { variant: 'outreachFeatureEntry' }>;

const VARIANTS = new Set<string>([
  'groupInvite',
  'gameSession',
  'outreachFeatureEntry',
  'outreachChoiceList',
  'reminderRecommend',
]);

const isCardMessage = (card: unknown): card is CardMessageValue =>
  !!card && typeof card === 'object' && VARIANTS.has((card as { variant?: unknown }).variant as string);

/** A game round: played only on the phone; a press says so where the island has games. */
function GameSessionCard({ card, chat }: { card: GameCard; chat: CardMessageChat }) {
  const { t } = useI18n();
  const mark =
    card.status === 'EXPIRED'
      ? t('game.card.expired')
      : card.status === 'ENDED'
        ? card.endedByName
          ? t('game.card.endedBy', { name: card.endedByName })
          : t('game.card.ended')
        : null;
  return (
    <CardMessageFrame
      variant={card.variant}
      instanceId={card.instanceId}
      onPress={chat.can('game') ? () => showToast(t('game.card.desktopHint')) : undefined}
    >
      <div style={{ display: 'flex', alignItems: 'center', gap: 8 }}>
        <CardIcon icon={card.iconUrl} size={32} />
        <div style={{ flex: 1, minWidth: 0 }}>
          <div style={cardTitleStyle}>{card.gameName}</div>
          {card.initiatorName ? <div style={cardCaptionStyle}>{card.initiatorName}</div> : null}
        </div>
        {mark ? <span style={cardCaptionStyle}>{mark}</span> : null}
      </div>
      <div style={cardBodyStyle}>{card.text ?? t(card.hasResult ? 'game.simpleResult' : 'game.simpleSession')}</div>
    </CardMessageFrame>
  );
}

const FEATURE_CAPABILITY = { notebook: 'notebook.write', divination: 'metaphysics' } as const;

/** The octopus suggests the notebook or divination; the card opens it where the app and the island have it. */
function OutreachFeatureCard({ card, chat }: { card: FeatureCard; chat: CardMessageChat }) {
  const { t } = useI18n();
  const press = chat.can(FEATURE_CAPABILITY[card.feature]) ? chat.pressOf(card.action) : null;
  const subtitle =
    card.subtitle ??
    t(
      card.feature === 'notebook' ? 'chat.outreachFeature.notebookSubtitle' : 'chat.outreachFeature.divinationSubtitle',
    );
  return (
    <CardMessageFrame
      variant={card.variant}
      instanceId={card.instanceId}
      onPress={press ? () => chat.run(press) : undefined}
    >
      <div style={cardTitleStyle}>{card.title}</div>
      <div style={cardCaptionStyle}>{subtitle}</div>
      {card.body ? <div style={cardBodyStyle}>{card.body}</div> : null}
    </CardMessageFrame>
  );
}

/** The card of a CARD message the chat understood (`row.card`); anything else shows the message's text. */
export function CardMessageView({ row }: ContentRendererProps) {
  const card = row.card;
  const conversationId = row.message?.conversationId ?? '';
  const preview = useImagePreview();
  const { showImage } = preview;
  const openImage = useCallback((url: string) => showImage([{ uri: url }], 0), [showImage]);
  const chat = useCardMessageChat(conversationId, openImage);
  if (!isCardMessage(card) || !row.messageId) return null;
  let body;
  switch (card.variant) {
    case 'groupInvite':
      body = <GroupInvitationMessage card={card} chat={chat} />;
      break;
    case 'gameSession':
      body = <GameSessionCard card={card} chat={chat} />;
      break;
    case 'outreachFeatureEntry':
      body = <OutreachFeatureCard card={card} chat={chat} />;
      break;
    default:
      body = <ChoiceListCard card={card} messageId={row.messageId} chat={chat} />;
  }
  return (
    <>
      {body}
      {preview.element}
    </>
  );
}
