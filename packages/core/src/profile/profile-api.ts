import { meProfileSchema, type MeProfile } from '@lurq/schemas';
import { parseStrict } from '../errors/validation-error.ts';
import type { HttpClient, RequestOptions } from '../http/http-types.ts';

export async function callMeProfileGet(http: HttpClient, options: RequestOptions = {}): Promise<MeProfile> {
  return parseStrict(meProfileSchema, await http.get('/api/me/profile', options));
}

/** A profile whose nickname is missing or blank: the first setup runs before anything else. */
export function needsProfileSetup(profile: Pick<MeProfile, 'nickname'> | null | undefined): boolean {
  return !profile || !profile.nickname || profile.nickname.trim() === '';
}
