import { meProfileSchema, type MeProfile } from '@lurq/schemas';
import { parseStrict } from '../errors/validation-error.ts';
import type { HttpClient, RequestOptions } from '../http/http-types.ts';

export async function callMeProfileGet(http: HttpClient, options: RequestOptions = {}): Promise<MeProfile> {
  return parseStrict(meProfileSchema, await http.get('/api/me/profile', options));
}

/** The fields a profile update may carry; only the given ones are sent. */
export interface MeProfileUpdate {
  nickname?: string;
  /** An uploaded object key or an avatar value. */
  avatar?: string;
  avatarFrame?: string;
}

/** PUT of the own profile with only the fields given. */
export async function callMeProfileUpdate(
  http: HttpClient,
  fields: MeProfileUpdate,
  options: RequestOptions = {},
): Promise<MeProfile> {
  const body: MeProfileUpdate = {};
  if (fields.nickname !== undefined) body.nickname = fields.nickname;
  if (fields.avatar !== undefined) body.avatar = fields.avatar;
  if (fields.avatarFrame !== undefined) body.avatarFrame = fields.avatarFrame;
  return parseStrict(meProfileSchema, await http.put('/api/me/profile', { ...options, body }));
}

/** Whether the server would take the name; only a reply of exactly `true` counts as usable. */
export async function callUserCheckNickname(
  http: HttpClient,
  nickname: string,
  options: RequestOptions = {},
): Promise<boolean> {
  return (await http.post('/api/user/check-nickname', { ...options, body: { nickname } })) === true;
}

/** A profile whose nickname is missing or blank: the first setup runs before anything else. */
export function needsProfileSetup(profile: Pick<MeProfile, 'nickname'> | null | undefined): boolean {
  return !profile || !profile.nickname || profile.nickname.trim() === '';
}
