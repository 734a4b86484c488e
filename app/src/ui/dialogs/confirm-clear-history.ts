import { t } from '@lurq/core';
import { showAlert } from '../alert/alert-store';

/** Asks before a conversation's history is cleared for the user; `onConfirm` runs only on the destructive choice. */
export function confirmClearConversationHistory(onConfirm: () => void): void {
  showAlert(t('group.clearHistoryConfirmTitle'), undefined, [
    { text: t('common.cancel'), style: 'cancel' },
    { text: t('group.clearHistoryConfirmYes'), style: 'destructive', onPress: onConfirm },
  ]);
}
