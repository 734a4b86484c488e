import { useState } from 'react';
import { useNavigate } from 'react-router';
import { useAppServices, useCoreStore } from '../../../app/feature-api/app-services';
import { goBackOrHome } from '../../../app/feature-api/layout-hooks';
import { confirmClearConversationHistory } from '../../../ui/dialogs/confirm-clear-history';
import { useI18n } from '../../../ui/i18n/i18n';
import { Screen } from '../../../ui/primitives/screen';
import { MeRow, MeSubpageHeader, SettingCard } from '../../../ui/primitives/settings-kit';
import { showToast } from '../../../ui/toast/toast-store';
import { color } from '../../../ui/tokens/color';

/** "/chat/big-octopus/settings": the agent conversation's notification level and clearing its history. */
export default function BigOctopusSettingsScreen() {
  const { t } = useI18n();
  const navigate = useNavigate();
  const { stores } = useAppServices();
  const conversationId = useCoreStore('bigOctopus', (s) => s.summary?.conversationId ?? null);
  const muted = useCoreStore('bigOctopus', (s) => s.summary?.notificationLevel === 'NONE');
  const [busy, setBusy] = useState(false);

  const toggleMute = async () => {
    if (!conversationId || busy) return;
    setBusy(true);
    const done = await stores.bigOctopus.getState().toggleBigOctopusMute(conversationId);
    setBusy(false);
    if (!done) showToast(t('bigOctopus.settingsFailed'));
  };
  const clearHistory = () => {
    if (!conversationId) return;
    confirmClearConversationHistory(() => {
      void stores.bigOctopus
        .getState()
        .clearBigOctopusHistory(conversationId)
        .then((done) => showToast(t(done ? 'group.clearHistoryDone' : 'group.clearHistoryFailed')));
    });
  };

  return (
    <Screen>
      <MeSubpageHeader title={t('bigOctopus.settings')} onBack={() => goBackOrHome(navigate)} />
      {conversationId ? (
        <SettingCard>
          <MeRow
            icon={muted ? 'bell' : 'bell-off'}
            title={t(muted ? 'bigOctopus.unmute' : 'bigOctopus.mute')}
            onPress={() => void toggleMute()}
          />
          <MeRow icon="trash" title={t('group.rowClearHistory')} danger onPress={clearHistory} />
        </SettingCard>
      ) : (
        <div style={{ padding: 24, textAlign: 'center', color: color.textSecondary }}>
          {t('bigOctopus.unavailable')}
        </div>
      )}
    </Screen>
  );
}
