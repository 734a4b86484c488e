import { useState } from 'react';
import { useNavigate } from 'react-router';
import { useAppServices, useAuthView, useCoreStore } from '../../../app/feature-api/app-services';
import { AvatarProgressOverlay } from '../../../ui/avatar-change/avatar-progress-overlay';
import { useAsyncLoad } from '../../../ui/hooks/use-async-load';
import { copyText } from '../../../ui/clipboard/copy-text';
import { useI18n } from '../../../ui/i18n/i18n';
import { canGoBack } from '../../../ui/navigation/go-back';
import { resetStackToTab } from '../../../ui/navigation/reset-stack-to-tab';
import { Screen } from '../../../ui/primitives/screen';
import { MeCard, MeRow, MeSubpageHeader } from '../../../ui/primitives/settings-kit';
import { Spinner } from '../../../ui/primitives/spinner';
import { showToast } from '../../../ui/toast/toast-store';
import { CardSummaryRows } from '../components/card-summary-rows';
import { LoadFailed } from '../components/load-failed';
import { NicknameEditorSheet } from '../components/nickname-editor-sheet';
import { ProfileAvatar } from '../components/profile-avatar';
import { useMyQrEntry } from '../hooks/use-my-qr-entry';
import { useOwnAvatarFlow } from '../hooks/use-own-avatar-flow';

/** "/settings/profile": the own name, avatar, public number and the card's sections. */
export default function ProfileSettingsScreen() {
  const { t } = useI18n();
  const navigate = useNavigate();
  const { stores } = useAppServices();
  const profile = useCoreStore('profile', (s) => s.profile);
  const card = useCoreStore('card', (s) => s.card);
  const [editing, setEditing] = useState(false);
  const openMyQr = useMyQrEntry();
  const avatarFlow = useOwnAvatarFlow();

  const account = useAuthView((state) => state.session?.userNo ?? null);
  // Opening the page counts as having seen the card's setup guide; the card is read fresh.
  const load = useAsyncLoad(account, async () => {
    void stores.card.getState().markGuideSeen();
    await Promise.all([stores.profile.getState().ensureProfile(), stores.card.getState().refreshCard()]);
  });
  const failed = load.status === 'failed';

  const back = () => (canGoBack() ? void navigate(-1) : resetStackToTab(navigate, '/me'));
  const copyNumber = async (lurqNo: string) =>
    showToast(t((await copyText(lurqNo)) ? 'profile.lurqNoCopied' : 'profile.lurqNoCopyFailed'));
  const saveNickname = async (nickname: string) => {
    await stores.profile.getState().update({ nickname });
    // Rows show the own name in private chats and previews: read the list again, without holding the sheet.
    void stores.conversations
      .getState()
      .refresh()
      .catch(() => undefined);
  };

  return (
    <Screen>
      <MeSubpageHeader title={t('profile.title')} onBack={back} />
      <div style={{ padding: '0 16px 24px' }}>
        {failed ? (
          <LoadFailed
            textKey="card.guest.loadFailed"
            onRetry={() => {
              if (stores.profile.getState().error) stores.profile.getState().retry();
              load.retry();
            }}
          />
        ) : !profile ? (
          <div style={{ display: 'flex', justifyContent: 'center', padding: 48 }}>
            <Spinner />
          </div>
        ) : (
          <>
            <MeCard>
              <MeRow
                title={t('profile.row.avatar')}
                onPress={avatarFlow.openAvatarSheet}
                trailing={
                  <span style={{ position: 'relative', display: 'inline-block', width: 44, height: 44 }}>
                    <ProfileAvatar value={profile.avatar} name={profile.nickname} size={44} />
                    <AvatarProgressOverlay transfer={avatarFlow.transfer} size={44} />
                  </span>
                }
              />
              <MeRow
                title={t('profile.row.nickname')}
                value={profile.nickname ?? ''}
                onPress={() => setEditing(true)}
              />
              <MeRow
                title={t('profile.row.lurqNo')}
                value={profile.lurqNo ?? t('profile.lurqNoPending')}
                onPress={profile.lurqNo ? () => void copyNumber(profile.lurqNo!) : undefined}
              />
              {openMyQr ? <MeRow icon="qr-code" title={t('profile.myQr')} onPress={openMyQr} /> : null}
            </MeCard>
            {card ? <CardSummaryRows card={card} /> : null}
          </>
        )}
      </div>
      <NicknameEditorSheet
        visible={editing}
        initial={profile?.nickname ?? ''}
        onClose={() => setEditing(false)}
        onSave={saveNickname}
      />
      {avatarFlow.avatarFlow}
    </Screen>
  );
}
