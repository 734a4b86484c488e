import { UserAvatar } from '../../../ui/avatar/avatar';

/** A person's avatar on the profile pages: their costume, preset, photo (when it passes the media check) or initial. */
export function ProfileAvatar({ value, name, size }: { value?: string | null; name?: string | null; size: number }) {
  return <UserAvatar avatar={value} name={name} size={size} />;
}
