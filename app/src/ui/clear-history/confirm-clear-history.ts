import { t } from '@lurq/core';
import { showAlert } from '../alert/alert-store';

/** `confirmClearConversationHistory`: asks before a chat's history goes; `onConfirm` runs only on "Clear". */
export function confirmClearConversationHistory(onConfirm: () => void): void {
  showAlert(t('group.clearHistoryConfirmTitle'), undefined, [
    { text: t('common.cancel'), style: 'cancel' },
    { text: t('group.clearHistoryConfirmYes'), style: 'destructive', onPress: onConfirm },
  ]);
}
