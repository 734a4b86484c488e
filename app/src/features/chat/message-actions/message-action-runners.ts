import {
  inlineEmojiFallbackText,
  recallFailureKey,
  t,
  type AppLocale,
  type InlineEmojiCatalog,
  type RecallResult,
} from '@lurq/core';
import { showAlert } from '../../../ui/alert/alert-store';
import { useToastStore } from '../../../ui/toast/toast-store';

const toast = (text: string) => useToastStore.getState().show(text);

/** The clipboard write; resolves only once the text is really on the clipboard. */
export type ClipboardWrite = (text: string) => Promise<void>;

export const writeClipboardText: ClipboardWrite = async (text) => {
  if (!navigator.clipboard?.writeText) throw new Error('clipboard unavailable');
  await navigator.clipboard.writeText(text);
};

/**
 * Copies a message text with its inline emoji written as "[label]". "Copied" is said only after the write
 * resolved; a refused write says so instead of claiming success.
 */
export async function copyMessageText(
  text: string,
  catalog: InlineEmojiCatalog,
  locale: AppLocale,
  write: ClipboardWrite = writeClipboardText,
): Promise<boolean> {
  try {
    await write(inlineEmojiFallbackText(text, catalog, locale));
  } catch {
    toast(t('chat.copyFailed'));
    return false;
  }
  toast(t('chat.copied'));
  return true;
}

/** Asks first; a yes runs `action`. */
function confirm(titleKey: string, actionKey: string, action: () => void): void {
  showAlert(t(titleKey), undefined, [
    { text: t('common.cancel'), style: 'cancel' },
    { text: t(actionKey), style: 'destructive', onPress: action },
  ]);
}

/**
 * Unsend after a confirmation. The capability is asked again after the confirmation (the island may have
 * changed meanwhile); the server's "too late" answer reads "chat.recallExpired".
 */
export function confirmRecall(
  messageId: string,
  stillAllowed: () => boolean,
  recall: (messageId: string) => Promise<RecallResult>,
): void {
  confirm('chat.recallConfirmTitle', 'chat.actionRecall', () => {
    if (!stillAllowed()) return;
    void recall(messageId).then((outcome) => {
      if (outcome === 'expired' || outcome === 'rejected' || outcome === 'network') toast(t(recallFailureKey(outcome)));
    });
  });
}

/** Delete for me after a confirmation. */
export function confirmDelete(
  messageId: string,
  deleteForMe: (ids: readonly string[]) => Promise<'ok' | 'failed'>,
): void {
  confirm('chat.deleteConfirmTitle', 'chat.actionDelete', () => {
    void deleteForMe([messageId]).then((outcome) => {
      if (outcome === 'failed') toast(t('chat.deleteFailed'));
    });
  });
}
