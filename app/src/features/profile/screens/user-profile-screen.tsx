import { guestCardOf, type ProfileOpenSpec } from '@lurq/core';
import type { GuestCard } from '@lurq/schemas';
import { useState } from 'react';
import { useNavigate } from 'react-router';
import { useCoreStore } from '../../../app/feature-api/app-services';
import { useI18n } from '../../../ui/i18n/i18n';
import { IconButton } from '../../../ui/primitives/icon-button';
import { Spinner } from '../../../ui/primitives/spinner';
import { showToast } from '../../../ui/toast/toast-store';
import { color } from '../../../ui/tokens/color';
import { fontSize, weight } from '../../../ui/tokens/tokens';
import { GuestButtons } from '../components/guest-buttons';
import { LoadFailed } from '../components/load-failed';
import { ProfileAvatar } from '../components/profile-avatar';
import { ProfileIdentity } from '../components/profile-identity';
import { ProfileSections } from '../components/profile-sections';
import { ReportBlockSheet } from '../components/report-block-sheet';
import { useGuestActions } from '../hooks/use-guest-actions';
import { useGuestCard } from '../hooks/use-guest-card';
import { OwnerProfileScreen } from './owner-profile-screen';

export interface ProfileNavigation {
  close(): void;
  /** Leaves the page for a chat: back to it when the page was opened from it, else in the page's place. */
  openChat(conversationId: string): void;
}

function Header({ onBack, onMore }: { onBack(): void; onMore?: () => void }) {
  const { t } = useI18n();
  return (
    <header style={{ display: 'flex', alignItems: 'center', gap: 8, height: 56, padding: '0 12px' }}>
      <IconButton icon="chevron-left" label={t('common.back')} onPress={onBack} />
      <h1 style={{ margin: 0, flex: 1, fontSize: fontSize.md, fontWeight: weight.bold, color: color.textPrimary }}>
        {t('profile.page.title')}
      </h1>
      {onMore ? <IconButton icon="more" label={t('profile.page.more')} onPress={onMore} /> : null}
    </header>
  );
}

function GuestPage({
  spec,
  guest,
  navigation,
}: {
  spec: ProfileOpenSpec;
  guest: GuestCard;
  navigation: ProfileNavigation;
}) {
  const { t } = useI18n();
  const cached = useCoreStore('friendStates', (s) => s.friendStateByUserNo[guest.card.userNo]);
  const state = cached ?? guest.friendState;
  const actions = useGuestActions(spec, guest, navigation);
  const [sheet, setSheet] = useState(false);
  if (state === 'SELF') return <OwnerProfileScreen tab={false} onBack={navigation.close} />;
  const blocked = state === 'BLOCKED';
  const invitation = spec.apply?.kind === 'token';
  const message = () => {
    const conversationId = guest.conversationId ?? spec.conversationId;
    if (conversationId) navigation.openChat(conversationId);
    else showToast(t('common.loadFailed'));
  };
  return (
    <div style={{ minHeight: '100%', background: color.bgApp, display: 'flex', flexDirection: 'column' }}>
      {/* An invitation's page is about accepting it; reporting waits for the profile proper. */}
      <Header onBack={navigation.close} onMore={blocked || invitation ? undefined : () => setSheet(true)} />
      {spec.requestSource ? <RequestSourceLine source={spec.requestSource} /> : null}
      {blocked ? (
        <div style={{ display: 'flex', flexDirection: 'column', alignItems: 'center', gap: 12, padding: 24 }}>
          <ProfileAvatar value={guest.card.avatar} name={guest.card.nickname} size={84} />
          <h2 style={{ margin: 0, fontSize: 24, fontWeight: weight.black, color: color.textPrimary }}>
            {guest.card.nickname}
          </h2>
          <p role="note" style={{ margin: 0, color: color.textSecondary, fontSize: fontSize.base }}>
            {t('profile.page.blocked')}
          </p>
        </div>
      ) : (
        <>
          <ProfileIdentity
            own={false}
            nickname={guest.card.nickname}
            avatar={guest.card.avatar}
            lurqNo={state === 'FRIENDS' ? (guest.card.lurqNo ?? null) : undefined}
            card={guestCardOf(guest)}
          />
          <GuestButtons state={state} spec={spec} actions={actions} onMessage={message} />
          <ProfileSections userNo={guest.card.userNo} own={false} />
        </>
      )}
      <ReportBlockSheet
        visible={sheet}
        onClose={() => setSheet(false)}
        onReport={actions.report}
        onBlock={actions.block}
      />
    </div>
  );
}

/** Where a request came from; its origin, when it has a page, opens it. */
function RequestSourceLine({ source }: { source: NonNullable<ProfileOpenSpec['requestSource']> }) {
  const { t } = useI18n();
  const navigate = useNavigate();
  const style = { margin: '0 24px', color: color.textSecondary, fontSize: fontSize.sm, textAlign: 'center' } as const;
  const target = source.targetPath && /^\/(?!\/)/.test(source.targetPath) ? source.targetPath : null;
  return (
    <p style={style}>
      {`${t('addFriends.source.title')} `}
      {target ? (
        <button
          type="button"
          onClick={() => void navigate(target)}
          style={{
            border: 'none',
            background: 'none',
            padding: 0,
            color: color.textLink,
            font: 'inherit',
            cursor: 'pointer',
          }}
        >
          {source.label}
        </button>
      ) : (
        source.label
      )}
    </p>
  );
}

/** Another user's profile page: their card, friend actions, report and block. */
export function UserProfileScreen({ spec, navigation }: { spec: ProfileOpenSpec; navigation: ProfileNavigation }) {
  const load = useGuestCard(spec.userNo);
  if (load.status === 'ready') return <GuestPage spec={spec} guest={load.guest} navigation={navigation} />;
  return (
    <div style={{ minHeight: '100%', background: color.bgApp, display: 'flex', flexDirection: 'column' }}>
      <Header onBack={navigation.close} />
      {load.status === 'loading' ? (
        <div style={{ display: 'flex', justifyContent: 'center', padding: 48 }}>
          <Spinner />
        </div>
      ) : (
        <LoadFailed textKey={load.textKey} onRetry={load.retry} />
      )}
    </div>
  );
}
