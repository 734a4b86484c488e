import { z } from 'zod';
import {
  onboardingDecisionSchema,
  parseLenientList,
  SINGLE_PARSE,
  spaceCardSchema,
  type AuthLoginResponse,
  type OnboardingDecision,
  type SpaceCard,
  lazySchema,
} from '@lurq/schemas';

export interface AuthSession {
  userNo: string;
  accessToken: string;
  refreshToken: string | null;
  spaces: SpaceCard[];
  onboardingDecision?: OnboardingDecision;
  newUser?: boolean;
}

export type SessionChangeReason = 'bootstrap' | 'login' | 'refresh' | 'logout';

/** Stored form: counts only with a user number, an access token and a list of spaces. */
export const storedAuthSessionSchema = lazySchema(() =>
  z
    .object({
      userNo: z.string().min(1),
      accessToken: z.string().min(1),
      refreshToken: z.string().nullish(),
      spaces: z.array(z.unknown()),
      onboardingDecision: z.unknown().optional(),
      newUser: z.boolean().optional(),
    })
    .transform((raw): AuthSession => {
      const session: AuthSession = {
        userNo: raw.userNo,
        accessToken: raw.accessToken,
        refreshToken: raw.refreshToken ?? null,
        // one unreadable card must not cost the whole session
        spaces: parseLenientList(spaceCardSchema, raw.spaces, SINGLE_PARSE),
      };
      // most sessions carry no decision; the decision's schema is then never built
      if (raw.onboardingDecision !== undefined) {
        const decision = onboardingDecisionSchema.safeParse(raw.onboardingDecision);
        if (decision.success) session.onboardingDecision = decision.data;
      }
      if (raw.newUser !== undefined) session.newUser = raw.newUser;
      return session;
    }),
);

function decodeBase64UrlUtf8(text: string): string {
  let b64 = text.replace(/-/g, '+').replace(/_/g, '/');
  while (b64.length % 4 !== 0) b64 += '=';
  const binary = atob(b64);
  const bytes = Uint8Array.from(binary, (c) => c.charCodeAt(0));
  return new TextDecoder('utf-8', { fatal: true }).decode(bytes);
}

/** The token's `sub` claim; the signature is not checked (the server does that). */
export function decodeUserNo(accessToken: string): string | null {
  const parts = accessToken.split('.');
  if (parts.length !== 3) return null;
  try {
    const payload: unknown = JSON.parse(decodeBase64UrlUtf8(parts[1] ?? ''));
    if (typeof payload !== 'object' || payload === null) return null;
    const sub = (payload as Record<string, unknown>).sub;
    return typeof sub === 'string' && sub !== '' ? sub : null;
  } catch {
    return null;
  }
}

/** Builds the session record from a login (or refresh) reply. */
export function toAuthSession(
  reply: Pick<AuthLoginResponse, 'accessToken' | 'refreshToken' | 'spaces' | 'newUser' | 'onboardingDecision'> & {
    status: string;
  },
): AuthSession {
  if (reply.status !== 'LOGIN_COMPLETED') throw new Error(`Cannot build session from status ${reply.status}`);
  if (!reply.accessToken) throw new Error('Login response missing access token');
  const userNo = decodeUserNo(reply.accessToken);
  if (!userNo) throw new Error('Login response token has no userNo subject');
  const session: AuthSession = {
    userNo,
    accessToken: reply.accessToken,
    refreshToken: reply.refreshToken ?? null,
    spaces: reply.spaces ?? [],
  };
  if (reply.onboardingDecision) session.onboardingDecision = reply.onboardingDecision;
  if (reply.newUser !== undefined) session.newUser = reply.newUser;
  return session;
}
