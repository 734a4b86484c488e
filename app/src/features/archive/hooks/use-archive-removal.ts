import { t, type ArchiveApi } from '@lurq/core';
import { useState } from 'react';
import { useNavigate } from 'react-router';
import { useCore } from '../../../app/feature-api/app-services';
import { showAlert } from '../../../ui/alert/alert-store';
import { goBackOrHome } from '../../../ui/navigation/go-back';

/** Removing the archive after a confirmation; the lists learn of it before the page goes back. */
export function useArchiveRemoval(api: ArchiveApi, spaceNo: string) {
  const core = useCore();
  const navigate = useNavigate();
  const [busy, setBusy] = useState(false);

  const run = async () => {
    setBusy(true);
    try {
      await api.removeArchive(spaceNo);
    } catch {
      setBusy(false);
      showAlert(t('archive.removeFailed'));
      return;
    }
    const messaging = core.messaging;
    messaging.islands.getState().invalidate();
    await Promise.allSettled([core.auth.refreshSpaces(), messaging.conversations.getState().refresh()]);
    goBackOrHome(navigate);
  };

  const confirm = () =>
    showAlert(t('archive.removeTitle'), t('archive.removeBody'), [
      { text: t('common.cancel'), style: 'cancel' },
      { text: t('archive.removeConfirm'), style: 'destructive', onPress: () => void run() },
    ]);

  return { busy, confirm };
}
