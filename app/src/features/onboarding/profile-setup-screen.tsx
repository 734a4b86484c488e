import { clampNickname } from '@lurq/core';
import { useSearchParams } from 'react-router';
import { useI18n } from '../../ui/i18n/i18n';
import { ProfileSetupLayout } from './components/profile-setup-layout';
import { WelcomeBackLayout } from './components/welcome-back-layout';
import { useProfileSetup } from './hooks/use-profile-setup';
import { LookView, setupLook } from './setup-look';

/** "/onboarding/profile": where a user without a name lands to pick one and a look. */
export default function ProfileSetupScreen() {
  const { t } = useI18n();
  const [search] = useSearchParams();
  const setup = useProfileSetup({
    mode: search.get('mode'),
    materialPilot: search.get('materialPilot'),
    look: setupLook,
  });
  if (setup.welcomeBack) return <WelcomeBackLayout onStart={setup.start} />;
  const draft = setup.draft;
  const name = draft?.nickname ?? '';
  const bubble = setup.error
    ? t(setup.error)
    : setup.rejected && !setup.avatarMode
      ? t('profile.setup.nicknameRejected')
      : setup.avatarMode
        ? t('profile.setup.avatarAsk', { name: setup.profile?.nickname ?? '' })
        : t('profile.setup.hostAsk');
  return (
    <ProfileSetupLayout
      bubble={bubble}
      avatar={
        <LookView
          costume={draft?.costume ?? null}
          photoUrl={setup.photoShown ? setup.photoUrl : null}
          name={name}
          size={150}
          failureFace={setup.failureFace}
        />
      }
      onShuffle={setupLook.offersCostumes ? setup.shuffle : undefined}
      name={
        setup.avatarMode
          ? undefined
          : { value: name, rejected: setup.rejected, onChange: (value) => setup.setNickname(clampNickname(value)) }
      }
      errorLine={setup.rejected && !setup.avatarMode ? t('profile.setup.nicknameRejected') : null}
      submitting={setup.submitting}
      onSubmit={() => void setup.submit()}
    />
  );
}
