import { guestCardSchema, userCardSchema, type GuestCard, type UserCard } from '@lurq/schemas';
import { parseStrict } from '../errors/validation-error.ts';
import type { HttpClient, RequestOptions } from '../http/http-types.ts';

export async function callCardGet(
  http: HttpClient,
  options: { shareImage?: boolean } & RequestOptions = {},
): Promise<UserCard> {
  const { shareImage, ...request } = options;
  const query = shareImage ? { ...request.query, shareImage: 'true' } : request.query;
  return parseStrict(userCardSchema, await http.get('/api/me/card', { ...request, query }));
}

/** Another user's card; a broken public card inside the answer fails it (the page shows its load-failed view). */
export async function callGuestCard(
  http: HttpClient,
  userNo: string,
  options: RequestOptions = {},
): Promise<GuestCard> {
  return parseStrict(guestCardSchema, await http.get(`/api/dock-users/${encodeURIComponent(userNo)}/card`, options));
}
