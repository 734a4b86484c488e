import {
  alarmStopUnconfirmed,
  cardAlarmTaskId,
  inertDeviceAlarm,
  isReminderCardAction,
  t,
  type CardAction,
  type CardActionOutcome,
  type DeviceAlarm,
} from '@lurq/core';
import { showAlert } from '../../../ui/alert/alert-store';
import { showToast } from '../../../ui/toast/toast-store';

/**
 * What a card in this chat may offer: the card engine's own actions and the mini-app record actions. Pages that
 * the desktop has no screen for yet (reminder pages, moments) are left out, so their presses and buttons are absent.
 */
const HANDLED = new Set<CardAction['type']>([
  'reminder.setStatus',
  'fire.ack',
  'fire.setStatus',
  'app.update',
  'app.delete',
  'app.open',
]);

export const chatCardActionFilter = (action: CardAction): boolean => HANDLED.has(action.type);

const APP_ACTIONS = new Set<CardAction['type']>(['app.update', 'app.delete']);

/** The messaging core's card write (`actOnCard`): operation ids, then the card sync. */
export type ActOnCard = (
  conversationId: string,
  messageId: string,
  action: CardAction,
  headline?: string,
) => Promise<CardActionOutcome>;

/** One record action at a time per record; a second press while one runs is dropped. */
const runningAppActions = new Set<string>();
/** One action at a time per card, except switch changes, which queue one after the other. */
const runningCardActions = new Set<string>();

function report(action: CardAction, outcome: CardActionOutcome) {
  if (APP_ACTIONS.has(action.type)) {
    if (outcome === 'read_only') showToast(t('chat.card.app.readOnly'));
    else if (outcome === 'failed' || outcome === 'unknown') showToast(t('chat.cardActionFailed'));
    return;
  }
  // A read-only answer to a reminder switch puts the switch back without a word.
  if (outcome === 'failed' || (outcome === 'unknown' && action.type === 'fire.ack')) {
    showToast(t('chat.cardActionFailed'));
  }
}

/** What the island of the chat says about card actions; an ordinary island allows them all. */
export interface CardActionIsland {
  /** A cross-region island: one action at a time per card, switch changes included. */
  crossRegion: boolean;
  /** Whether the island's capabilities allow this action now. */
  allows(action: CardAction): boolean;
}

const ORDINARY_ISLAND: CardActionIsland = { crossRegion: false, allows: () => true };

async function run(
  act: ActOnCard,
  island: CardActionIsland,
  ids: { conversationId: string; messageId: string },
  action: CardAction,
  headline?: string,
) {
  const { conversationId, messageId } = ids;
  const cardKey = `${conversationId}:${messageId}`;
  const appKey = APP_ACTIONS.has(action.type) ? `${cardKey}:${(action.args as { id: string }).id}` : null;
  const oneAtATime = island.crossRegion || action.type !== 'reminder.setStatus';
  if (appKey && runningAppActions.has(appKey)) return;
  if (oneAtATime && runningCardActions.has(cardKey)) return;
  if (appKey) runningAppActions.add(appKey);
  if (oneAtATime) runningCardActions.add(cardKey);
  try {
    const outcome = await act(conversationId, messageId, action, headline);
    report(action, outcome);
  } finally {
    if (appKey) runningAppActions.delete(appKey);
    if (oneAtATime) runningCardActions.delete(cardKey);
  }
}

/** Acknowledging an alarm card also silences the alarm on this device; a stop that may not have worked is said. */
function stopAlarm(alarm: DeviceAlarm, alarmTaskId: string | null) {
  if (alarmTaskId === null) return;
  void alarm.stopRinging(alarmTaskId).then(
    (result) => {
      if (alarmStopUnconfirmed(result)) showToast(t('chat.cardAlarmStopUnconfirmed'));
    },
    () => showToast(t('chat.cardAlarmStopUnconfirmed')),
  );
}

/** Carries out a card action pressed in a chat. */
export function executeCardAction(
  act: ActOnCard,
  conversationId: string,
  messageId: string,
  action: CardAction,
  data: Record<string, unknown> | null,
  alarm: DeviceAlarm = inertDeviceAlarm,
  island: CardActionIsland = ORDINARY_ISLAND,
): void {
  if (!chatCardActionFilter(action)) return;
  if (isReminderCardAction(action) && !island.allows(action)) {
    showToast(t('island.unsupported'));
    return;
  }
  const ids = { conversationId, messageId };
  if (action.type === 'app.open') {
    showToast(t('miniApp.openOnPhone'));
    return;
  }
  if (action.type === 'app.delete') {
    showAlert(t('chat.card.app.deleteTitle'), t('chat.card.app.deleteBody'), [
      { text: t('chat.card.app.deleteCancel'), style: 'cancel' },
      {
        text: t('chat.card.app.deleteConfirm'),
        style: 'destructive',
        onPress: () => void run(act, island, ids, action),
      },
    ]);
    return;
  }
  if (action.type === 'fire.ack') stopAlarm(alarm, cardAlarmTaskId(data));
  const headline = action.type === 'fire.ack' && typeof data?.ackHeadline === 'string' ? data.ackHeadline : undefined;
  void run(act, island, ids, action, headline);
}
