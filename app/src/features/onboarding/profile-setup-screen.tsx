import { clampNickname } from '@lurq/core';
import { useNavigate, useSearchParams } from 'react-router';
import { useStore } from 'zustand';
import { useAppServices } from '../../app/feature-api/app-services';
import { useAvatarChangeFlow } from '../../ui/avatar-change/use-avatar-change-flow';
import { useI18n } from '../../ui/i18n/i18n';
import { ProfileSetupLayout } from './components/profile-setup-layout';
import { WelcomeBackLayout } from './components/welcome-back-layout';
import { useProfileSetup } from './hooks/use-profile-setup';
import { LookView, setupLook } from './setup-look';

/** "/onboarding/profile": where a user without a name lands to pick one and a look. */
export default function ProfileSetupScreen() {
  const { t } = useI18n();
  const navigate = useNavigate();
  const [search] = useSearchParams();
  const transfer = useAppServices().stores.avatarTransfer;
  const uploading = useStore(transfer, (s) => s.uploading);
  const setup = useProfileSetup({
    mode: search.get('mode'),
    materialPilot: search.get('materialPilot'),
    look: setupLook,
  });
  const draft = setup.draft;
  // The costume choice opens the editor on the draft's costume; a photo is saved as the avatar at once.
  const lookFlow = useAvatarChangeFlow({
    transfer,
    currentAvatar: draft?.costume ?? null,
    openRoute: (href) => void navigate(href),
    onOutcome: setup.photoOutcome,
  });
  if (setup.welcomeBack) return <WelcomeBackLayout onStart={setup.start} />;
  const name = draft?.nickname ?? '';
  const bubble = uploading
    ? t('profile.avatar.uploading')
    : setup.error
      ? t(setup.error)
      : setup.rejected && !setup.avatarMode
        ? t('profile.setup.nicknameRejected')
        : setup.avatarMode
          ? t('profile.setup.avatarAsk', { name: setup.profile?.nickname ?? '' })
          : t('profile.setup.hostAsk');
  return (
    <>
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
        onEditLook={lookFlow.openAvatarSheet}
        name={
          setup.avatarMode
            ? undefined
            : { value: name, rejected: setup.rejected, onChange: (value) => setup.setNickname(clampNickname(value)) }
        }
        errorLine={setup.rejected && !setup.avatarMode ? t('profile.setup.nicknameRejected') : null}
        submitting={setup.submitting}
        onSubmit={() => void setup.submit()}
      />
      {lookFlow.avatarFlow}
    </>
  );
}
