import { isAllowedMediaUrl } from '@lurq/core';
import { Avatar } from '../../../ui/primitives/avatar';

/** A person's avatar on the profile pages: a photo that passes the media check, else their initial. */
export function ProfileAvatar({ value, name, size }: { value?: string | null; name?: string | null; size: number }) {
  return <Avatar uri={isAllowedMediaUrl(value) ? value : null} name={name} size={size} />;
}
