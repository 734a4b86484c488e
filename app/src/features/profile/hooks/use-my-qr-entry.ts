import { needsNicknameConfirmation } from '@lurq/core';
import { useNavigate } from 'react-router';
import { useAppServices, useHasRoute } from '../../../app/feature-api/app-services';
import { showAlert } from '../../../ui/alert/alert-store';
import { useI18n } from '../../../ui/i18n/i18n';
import { showToast } from '../../../ui/toast/toast-store';

/**
 * The "My QR" row's press, or null while no screen shows the code. A default name the user never kept is
 * offered for a change first: keeping it writes it back (which confirms it) before the code opens.
 */
export function useMyQrEntry(): (() => void) | null {
  const { stores } = useAppServices();
  const navigate = useNavigate();
  const { t } = useI18n();
  const available = useHasRoute('my-qr/index');
  if (!available) return null;
  return () => {
    const profile = stores.profile.getState().profile;
    if (!profile || !needsNicknameConfirmation(profile)) {
      void navigate('/my-qr');
      return;
    }
    const keep = async () => {
      try {
        await stores.profile.getState().update({ nickname: profile.nickname ?? '' });
        void navigate('/my-qr');
      } catch {
        showToast(t('profile.setup.networkFailed'));
      }
    };
    showAlert(t('profile.confirmNicknameTitle'), t('profile.confirmNicknameBody', { name: profile.nickname }), [
      { text: t('profile.confirmNicknameEdit'), onPress: () => void navigate('/onboarding/profile') },
      { text: t('profile.confirmNicknameKeep'), style: 'default', onPress: () => void keep() },
    ]);
  };
}
