import {
  friendAcceptOutcomeSchema,
  friendCreateOutcomeSchema,
  type FriendAcceptOutcome,
  type FriendCreateOutcome,
} from '@lurq/schemas';
import { parseStrict } from '../errors/validation-error.ts';
import type { HttpClient, RequestOptions } from '../http/http-types.ts';

/** What a friend request names its target by. */
export type FriendRequestTarget =
  | { lurqNo: string; channel: 'LURQ_NO'; entryPoint: 'SEARCH' | 'PROFILE' }
  | { phone: string }
  | { token: string; channel: string; share?: string | null };

export async function callFriendRequestCreate(
  http: HttpClient,
  target: FriendRequestTarget,
  options: RequestOptions = {},
): Promise<FriendCreateOutcome> {
  return parseStrict(friendCreateOutcomeSchema, await http.post('/api/friend/requests', { ...options, body: target }));
}

/** A request to one of several people a contact search matched. */
export async function callContactRequest(
  http: HttpClient,
  input: string,
  userNo: string,
  options: RequestOptions = {},
): Promise<FriendCreateOutcome> {
  return parseStrict(
    friendCreateOutcomeSchema,
    await http.post('/api/friend/search/requests', { ...options, body: { input, userNo } }),
  );
}

export async function callFriendRequestFromReceivedLike(
  http: HttpClient,
  likeId: number,
  options: RequestOptions = {},
): Promise<FriendCreateOutcome> {
  const path = `/api/friend/requests/from-received-like/${encodeURIComponent(String(likeId))}`;
  return parseStrict(friendCreateOutcomeSchema, await http.post(path, options));
}

export async function callFriendAccept(
  http: HttpClient,
  requestId: number,
  options: RequestOptions = {},
): Promise<FriendAcceptOutcome> {
  const path = `/api/friend/requests/${encodeURIComponent(String(requestId))}/accept`;
  return parseStrict(friendAcceptOutcomeSchema, await http.post(path, options));
}

export async function callFriendIgnore(
  http: HttpClient,
  requestId: number,
  options: RequestOptions = {},
): Promise<void> {
  await http.post(`/api/friend/requests/${encodeURIComponent(String(requestId))}/ignore`, options);
}
