import {
  cardActionAllowed,
  displayedCard,
  inertDeviceAlarm,
  isAllowedMediaUrl,
  isReminderAttachedCard,
  resolveAttachedCard,
  type CardEntry,
  type CardShell,
} from '@lurq/core';
import type { ImMessage } from '@lurq/schemas';
import { Component, useEffect, type ReactNode } from 'react';
import { useStore } from 'zustand';
import { useCrossRegionGroup, useIslandCapabilities, useMessaging } from '../../../app/feature-api/messaging-hooks';
import { useI18n } from '../../../ui/i18n/i18n';
import { Spinner } from '../../../ui/primitives/spinner';
import { color } from '../../../ui/tokens/color';
import { CardNodeView } from './card-node-view';
import { chatCardActionFilter, executeCardAction } from './chat-card-actions';

/** A drawing error inside a card costs the card, never the chat. */
class CardRenderBoundary extends Component<{ cardKey: string; children: ReactNode }, { failed: string | null }> {
  override state = { failed: null as string | null };
  static getDerivedStateFromError() {
    return { failed: 'render' };
  }
  override componentDidUpdate(previous: { cardKey: string }) {
    if (previous.cardKey !== this.props.cardKey && this.state.failed) this.setState({ failed: null });
  }
  override render() {
    return this.state.failed ? null : this.props.children;
  }
}

const isPending = (card: unknown) => !!card && typeof card === 'object' && (card as { data?: unknown }).data === null;

function ShellHeader({ shell }: { shell: CardShell }) {
  return (
    <div style={{ fontSize: 13, fontWeight: 600, color: color.textSecondary, marginBottom: 6 }}>{shell.summary}</div>
  );
}

/** The live card a message carries, under its text: loading, failed, or drawn from its current state. */
export function AttachedCardView({ message, messageBody }: { message: ImMessage; messageBody?: ReactNode }) {
  const { t } = useI18n();
  const messaging = useMessaging();
  const sync = messaging.cardSync;
  const conversationId = message.conversationId;
  const messageId = message.messageId;
  const sent = message.displayPayload?.attachedCard;
  const entry = useStore(sync.store, (s) => s.conversations[conversationId]?.entries[messageId]) as
    CardEntry | undefined;
  // a cross-region island without reminders shows none of its reminder cards
  const crossRegion = useCrossRegionGroup(conversationId);
  const can = useIslandCapabilities(conversationId);
  const hidden = crossRegion && !can('reminder') && isReminderAttachedCard(sent);
  const hasCard = sent !== undefined && !hidden;
  useEffect(() => (hasCard ? messaging.subscribeCardStateLifecycle() : undefined), [messaging, hasCard]);
  // A message that came over the realtime connection was not part of a read: its card starts the entry here.
  const known = entry !== undefined;
  useEffect(() => {
    if (hasCard && !known) sync.beginRead([conversationId])([message]);
  }, [sync, conversationId, message, hasCard, known]);
  if (!hasCard) return null;
  const card = entry?.applied ? displayedCard(entry) : sent;
  const pending = isPending(card);
  const footer = entry?.readError ? (
    <div
      style={{ display: 'flex', gap: 8, alignItems: 'center', fontSize: 12, color: color.textSecondary, marginTop: 6 }}
    >
      <span>{t(pending ? 'chat.card.loadFailed' : 'chat.card.refreshFailed')}</span>
      <button
        type="button"
        disabled={!!entry.inflight}
        onClick={(event) => {
          event.stopPropagation();
          sync.retry(conversationId, messageId);
        }}
        style={{ border: 'none', background: 'transparent', color: color.textLink, cursor: 'pointer', padding: 0 }}
      >
        {entry.inflight ? t('common.loading') : t('common.retry')}
      </button>
    </div>
  ) : null;
  const resolution = resolveAttachedCard(card, undefined, {
    actionFilter: chatCardActionFilter,
    isMediaUrlAllowed: (url) => isAllowedMediaUrl(url),
  });
  let body: ReactNode = null;
  if (pending && !(resolution.ok && resolution.root)) {
    body = (
      <div
        data-card-state="loading"
        style={{
          display: 'flex',
          gap: 8,
          alignItems: 'center',
          padding: 10,
          borderRadius: 10,
          background: color.bgSubtle,
        }}
      >
        <Spinner size={16} />
        <span style={{ fontSize: 13, color: color.textSecondary }}>{t('common.loading')}</span>
      </div>
    );
  } else if (resolution.ok && resolution.root) {
    const data = (card as { data?: Record<string, unknown> | null }).data ?? null;
    const context = {
      messageBody,
      onAction: (action: Parameters<typeof executeCardAction>[3]) =>
        executeCardAction(messaging.actOnCard, conversationId, messageId, action, data, inertDeviceAlarm, {
          crossRegion: messaging.checks.isCrossRegionGroup(conversationId),
          allows: (pressed) => cardActionAllowed(messaging.checks, conversationId, pressed),
        }),
    };
    body = (
      <div
        data-card-key={(card as { template?: { key?: string } }).template?.key}
        style={{
          marginTop: 8,
          padding: 10,
          borderRadius: 12,
          border: `1px solid ${color.borderCard}`,
          background: color.bgSurface,
          opacity: data?.deleted === true ? 0.5 : 1,
        }}
      >
        {resolution.shell ? <ShellHeader shell={resolution.shell} /> : null}
        <CardNodeView node={resolution.root} context={context} />
      </div>
    );
  }
  if (!body && !footer) return null;
  return (
    <CardRenderBoundary cardKey={`${messageId}:${entry?.applied?.seq ?? 0}`}>
      <div data-attached-card={messageId}>
        {body}
        {footer}
      </div>
    </CardRenderBoundary>
  );
}
