import { useAppServices } from '../../../app/feature-api/app-services';
import type { ProfileAvatarLinkProps } from '../../../app/feature-api/feature-manifest';

/** Makes an avatar or row open that person's profile (the own one included) when pressed. */
export function ProfileAvatarLink({ spec, children, label }: ProfileAvatarLinkProps) {
  const { stores } = useAppServices();
  return (
    <button
      type="button"
      aria-label={label}
      onClick={(event) => {
        event.stopPropagation();
        stores.profileNavigation.getState().openUserProfile(spec);
      }}
      style={{ border: 'none', background: 'none', padding: 0, margin: 0, cursor: 'pointer', display: 'inline-flex' }}
    >
      {children}
    </button>
  );
}
