import {
  alarmStopUnconfirmed,
  cardAlarmTaskId,
  inertDeviceAlarm,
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

async function run(act: ActOnCard, conversationId: string, messageId: string, action: CardAction, headline?: string) {
  const cardKey = `${conversationId}:${messageId}`;
  const appKey = APP_ACTIONS.has(action.type) ? `${cardKey}:${(action.args as { id: string }).id}` : null;
  if (appKey && runningAppActions.has(appKey)) return;
  if (action.type !== 'reminder.setStatus' && runningCardActions.has(cardKey)) return;
  if (appKey) runningAppActions.add(appKey);
  if (action.type !== 'reminder.setStatus') runningCardActions.add(cardKey);
  try {
    const outcome = await act(conversationId, messageId, action, headline);
    report(action, outcome);
  } finally {
    if (appKey) runningAppActions.delete(appKey);
    if (action.type !== 'reminder.setStatus') runningCardActions.delete(cardKey);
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
): void {
  if (!chatCardActionFilter(action)) return;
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
        onPress: () => void run(act, conversationId, messageId, action),
      },
    ]);
    return;
  }
  if (action.type === 'fire.ack') stopAlarm(alarm, cardAlarmTaskId(data));
  const headline = action.type === 'fire.ack' && typeof data?.ackHeadline === 'string' ? data.ackHeadline : undefined;
  void run(act, conversationId, messageId, action, headline);
}
