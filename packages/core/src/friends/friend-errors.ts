import { ApiResponseError } from '../errors/api-response-error.ts';
import { textKeys } from '../i18n/text-keys.ts';

export const FRIEND_ERROR_CODES = {
  RATE_LIMITED: 44001,
  REQUEST_LIMIT_REACHED: 44002,
  ALREADY_FRIENDS: 44003,
  REVERSE_PENDING_EXISTS: 44004,
  REQUEST_NOT_PENDING: 44005,
  SELF_TARGET: 44006,
  TOKEN_INVALID: 44007,
  REQUEST_NOT_FOUND: 44008,
  PRIVACY_RESTRICTED: 44012,
  CROSS_REGION_CONSENT_VERSION_MISMATCH: 44013,
  CROSS_REGION_CONSENT_REQUIRED: 44014,
} as const;

const [LIMIT, ALREADY, REVERSE, TOKEN, PRIVACY] = textKeys(
  'addFriends.limitReached',
  'addFriends.alreadyFriends',
  'addFriends.reversePending',
  'addFriends.tokenInvalid',
  'addFriends.privacyRestricted',
);

const FRIEND_TEXTS: Readonly<Record<number, string>> = {
  [FRIEND_ERROR_CODES.REQUEST_LIMIT_REACHED]: LIMIT,
  [FRIEND_ERROR_CODES.ALREADY_FRIENDS]: ALREADY,
  [FRIEND_ERROR_CODES.REVERSE_PENDING_EXISTS]: REVERSE,
  [FRIEND_ERROR_CODES.TOKEN_INVALID]: TOKEN,
  [FRIEND_ERROR_CODES.PRIVACY_RESTRICTED]: PRIVACY,
};

export type FriendGate = 'G1' | 'G2';

export type FriendErrorView =
  { kind: 'consent'; gate: string } | { kind: 'rate'; seconds: number } | { kind: 'text'; message: string };

type Translate = (key: string, values?: Record<string, unknown>) => string;

const DEFAULT_RETRY_SECONDS = 30;

function retryAfter(data: unknown): number {
  const value = typeof data === 'object' && data !== null ? (data as Record<string, unknown>).retryAfterSeconds : null;
  return typeof value === 'number' && Number.isFinite(value) && value > 0 ? Math.ceil(value) : DEFAULT_RETRY_SECONDS;
}

function gateOf(data: unknown, fallback: FriendGate): string {
  const value = typeof data === 'object' && data !== null ? (data as Record<string, unknown>).gate : null;
  return typeof value === 'string' && value ? value : fallback;
}

/** How a friend error reaches the user: the consent handler, a rate-limit countdown or a text. */
export function mapFriendError(error: unknown, t: Translate, defaultGate: FriendGate = 'G1'): FriendErrorView {
  if (!(error instanceof ApiResponseError)) return { kind: 'text', message: t('common.loadFailed') };
  if (error.code === FRIEND_ERROR_CODES.CROSS_REGION_CONSENT_REQUIRED) {
    return { kind: 'consent', gate: gateOf(error.data, defaultGate) };
  }
  if (error.code === FRIEND_ERROR_CODES.RATE_LIMITED) return { kind: 'rate', seconds: retryAfter(error.data) };
  const key = FRIEND_TEXTS[error.code];
  return { kind: 'text', message: key ? t(key) : error.message || t('common.loadFailed') };
}

/** The text of a friend error; empty for the consent case, which its own handler answers. */
export function friendErrorText(error: unknown, t: Translate, defaultGate: FriendGate = 'G1'): string {
  const view = mapFriendError(error, t, defaultGate);
  if (view.kind === 'consent') return '';
  if (view.kind === 'rate') return t('addFriends.rateLimited', { seconds: view.seconds });
  return view.message;
}
