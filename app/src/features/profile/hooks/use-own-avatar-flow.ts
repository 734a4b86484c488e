import { useNavigate } from 'react-router';
import { useAppServices, useCoreStore } from '../../../app/feature-api/app-services';
import { useAvatarChangeFlow } from '../../../ui/avatar-change/use-avatar-change-flow';

/** The own avatar's change flow (sheet, costume editor, photo), over the shared transfer and the profile's look. */
export function useOwnAvatarFlow() {
  const navigate = useNavigate();
  const transfer = useAppServices().stores.avatarTransfer;
  const currentAvatar = useCoreStore('profile', (s) => s.profile?.avatar ?? null);
  const flow = useAvatarChangeFlow({ transfer, currentAvatar, openRoute: (href) => void navigate(href) });
  return { ...flow, transfer };
}
