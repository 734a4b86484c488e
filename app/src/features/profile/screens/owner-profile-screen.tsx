import { useEffect } from 'react';
import { useNavigate } from 'react-router';
import { useAppServices, useAuthView, useCoreStore, useHasRoute } from '../../../app/feature-api/app-services';
import { AvatarProgressOverlay } from '../../../ui/avatar-change/avatar-progress-overlay';
import { useI18n } from '../../../ui/i18n/i18n';
import { Button } from '../../../ui/primitives/button';
import { IconButton } from '../../../ui/primitives/icon-button';
import { Spinner } from '../../../ui/primitives/spinner';
import { color } from '../../../ui/tokens/color';
import { fontSize, weight } from '../../../ui/tokens/tokens';
import { LoadFailed } from '../components/load-failed';
import { Dot, ProfileEmptyGuide } from '../components/profile-empty-guide';
import { ProfileIdentity } from '../components/profile-identity';
import { ProfileSections } from '../components/profile-sections';
import { WalletBar } from '../components/wallet-bar';
import { useOwnAvatarFlow } from '../hooks/use-own-avatar-flow';
import { useOwnProfile } from '../hooks/use-own-profile';
import { useWalletAutoRefresh } from '../hooks/use-wallet-auto-refresh';

export const OWNER_ACTIVE_KEY = 'me';

function MeTabWallet() {
  const navigate = useNavigate();
  const balance = useCoreStore('wallet', (s) => s.balance);
  const hasLedger = useHasRoute('wallet/index');
  useWalletAutoRefresh();
  return <WalletBar balance={balance} onPress={hasLedger ? () => void navigate('/wallet?entry=me') : undefined} />;
}

/** Registers the me tab as the own profile on show, so opening the own profile from it does nothing. */
function useActiveOwner(active: boolean): void {
  const { stores } = useAppServices();
  const userNo = useAuthView((s) => s.session?.userNo ?? null);
  useEffect(() => {
    if (!active || !userNo) return undefined;
    const navigation = stores.profileNavigation.getState();
    navigation.activate(OWNER_ACTIVE_KEY, userNo);
    return () => stores.profileNavigation.getState().deactivate(OWNER_ACTIVE_KEY);
  }, [active, userNo, stores]);
}

/**
 * The own profile: the me tab (`tab`) with the wallet bar and settings, or the same page opened from elsewhere
 * with a back button.
 */
export function OwnerProfileScreen({ tab, onBack }: { tab: boolean; onBack?: () => void }) {
  const { t } = useI18n();
  const navigate = useNavigate();
  const page = useOwnProfile();
  const hasSettings = useHasRoute('settings/index');
  const avatarFlow = useOwnAvatarFlow();
  useActiveOwner(tab);
  const openSettingsProfile = () => void navigate('/settings/profile');

  const header = (
    <header style={{ display: 'flex', alignItems: 'center', gap: 8, height: 56, padding: '0 12px' }}>
      {tab ? (
        <MeTabWallet />
      ) : (
        <>
          <IconButton icon="chevron-left" label={t('common.back')} onPress={onBack} />
          <h1 style={{ margin: 0, fontSize: fontSize.md, fontWeight: weight.bold, color: color.textPrimary }}>
            {t('profile.page.title')}
          </h1>
        </>
      )}
      <span style={{ flex: 1 }} />
      {page.status === 'ready' ? (
        <span style={{ position: 'relative' }}>
          <Button title={t('profile.page.edit')} size="sm" variant="secondary" onPress={openSettingsProfile} />
          {page.editDot ? <Dot style={{ position: 'absolute', top: -2, right: -2 }} /> : null}
        </span>
      ) : null}
      {tab && hasSettings ? (
        <IconButton icon="settings" label={t('settings.title')} onPress={() => void navigate('/settings')} />
      ) : null}
    </header>
  );

  return (
    <div style={{ minHeight: '100%', background: color.bgApp, display: 'flex', flexDirection: 'column' }}>
      {tab ? <h1 style={visuallyHidden}>{t('me.title')}</h1> : null}
      {header}
      {page.status === 'loading' ? (
        <div style={{ display: 'flex', justifyContent: 'center', padding: 48 }}>
          <Spinner />
        </div>
      ) : page.status === 'failed' ? (
        <LoadFailed textKey="card.guest.loadFailed" onRetry={page.retry} />
      ) : (
        <>
          <ProfileIdentity
            own
            nickname={page.profile.nickname}
            avatar={page.profile.avatar}
            lurqNo={page.profile.lurqNo ?? null}
            card={page.card}
            onAvatarPress={avatarFlow.openAvatarSheet}
            avatarOverlay={(size) => <AvatarProgressOverlay transfer={avatarFlow.transfer} size={size} />}
            emptyGuide={
              page.cardEmpty ? <ProfileEmptyGuide unseen={page.guideUnseen} onOpen={openSettingsProfile} /> : undefined
            }
          />
          <ProfileSections userNo={page.profile.userNo} own />
        </>
      )}
      {avatarFlow.avatarFlow}
    </div>
  );
}

const visuallyHidden = {
  position: 'absolute',
  width: 1,
  height: 1,
  overflow: 'hidden',
  clip: 'rect(0 0 0 0)',
  whiteSpace: 'nowrap',
} as const;

/** The me tab route. */
export default function MeTabScreen() {
  return <OwnerProfileScreen tab />;
}
