import { clampNickname, isAllowedMediaUrl } from '@lurq/core';
import { useSearchParams } from 'react-router';
import { useI18n } from '../../ui/i18n/i18n';
import { Avatar } from '../../ui/primitives/avatar';
import { ProfileSetupLayout } from './components/profile-setup-layout';
import { WelcomeBackLayout } from './components/welcome-back-layout';
import { useProfileSetup, type SetupLook } from './hooks/use-profile-setup';

// TODO: the octopus costume (a random preset, shuffle and the costume editor) once the costume value and editor
// are on main; until then the look is the profile's own avatar.
const NO_COSTUME: SetupLook = { pickCostume: () => null, shuffle: () => null };

/** "/onboarding/profile": where a user without a name lands to pick one and a look. */
export default function ProfileSetupScreen() {
  const { t } = useI18n();
  const [search] = useSearchParams();
  const setup = useProfileSetup({
    mode: search.get('mode'),
    materialPilot: search.get('materialPilot'),
    look: NO_COSTUME,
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
        <Avatar
          uri={setup.photoShown && isAllowedMediaUrl(setup.photoUrl) ? setup.photoUrl : null}
          name={name}
          size={150}
        />
      }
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
