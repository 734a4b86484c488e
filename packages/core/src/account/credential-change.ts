import {
  emailChangeOverviewSchema,
  emailChangeRequestSchema,
  phoneChangeOverviewSchema,
  phoneChangeRequestSchema,
  type PhoneChangeOverview,
  type PhoneChangeRequest,
} from '@lurq/schemas';
import type { z } from 'zod';
import { parseStrict } from '../errors/validation-error.ts';
import { parseServerTimestamp } from '../time/server-timestamp.ts';
import type { HttpClient } from '../http/http-types.ts';

export type ChangePurpose = 'OLD' | 'NEW';

export interface CredentialChangeApi {
  overview(): Promise<PhoneChangeOverview>;
  create(body: Record<string, unknown>): Promise<PhoneChangeRequest>;
  send(requestId: string, purpose: ChangePurpose): Promise<PhoneChangeRequest>;
  verify(requestId: string, purpose: ChangePurpose, code: string): Promise<PhoneChangeRequest>;
  cancel(requestId: string): Promise<PhoneChangeRequest>;
  commit(requestId: string): Promise<PhoneChangeRequest>;
}

function createCredentialChangeApi(
  http: HttpClient,
  base: string,
  overviewSchema: z.ZodType<PhoneChangeOverview>,
  requestSchema: z.ZodType<PhoneChangeRequest>,
): CredentialChangeApi {
  const step = (id: string, action: string) => `${base}/${encodeURIComponent(id)}/${action}`;
  const request = async (path: string, body: unknown) => parseStrict(requestSchema, await http.post(path, { body }));
  return {
    overview: async () => parseStrict(overviewSchema, await http.get(base)),
    create: (body) => request(`${base}/requests`, body),
    send: (id, purpose) => request(step(id, 'send-code'), { purpose }),
    verify: (id, purpose, code) => request(step(id, 'verify-code'), { purpose, code }),
    cancel: (id) => request(step(id, 'cancel'), {}),
    commit: (id) => request(step(id, 'commit'), {}),
  };
}

export const createPhoneChangeApi = (http: HttpClient): CredentialChangeApi =>
  createCredentialChangeApi(http, '/api/me/phone-change', phoneChangeOverviewSchema, phoneChangeRequestSchema);

/** The e-mail forms read into the phone shapes, so one screen logic serves both. */
export const createEmailChangeApi = (http: HttpClient): CredentialChangeApi =>
  createCredentialChangeApi(http, '/api/me/email-change', emailChangeOverviewSchema, emailChangeRequestSchema);

export type PhoneChangeStep = 'START' | 'DONE' | 'RESTART' | 'UNAVAILABLE' | 'WAIT_REVIEW' | 'OLD' | 'NEW' | 'CONFIRM';

const LIVE_STATUSES = new Set(['CREATED', 'PENDING_REVIEW', 'APPROVED', 'OLD_VERIFIED', 'NEW_VERIFIED']);

/** The screen's step for a change request; a time "holds" when set and after `now`. */
export function phoneChangeStep(
  request: PhoneChangeRequest | null | undefined,
  now: number = Date.now(),
): PhoneChangeStep {
  if (!request) return 'START';
  const holds = (time: string | null) => {
    const at = parseServerTimestamp(time);
    return at !== null && at > now;
  };
  if (request.status === 'COMPLETED') return 'DONE';
  if (['REJECTED', 'CANCELLED', 'EXPIRED'].includes(request.status) || !holds(request.expiresAt)) return 'RESTART';
  if (!LIVE_STATUSES.has(request.status)) return 'UNAVAILABLE';
  if (request.mode === 'RECOVERY') {
    if (request.status === 'PENDING_REVIEW') return 'WAIT_REVIEW';
    if (!holds(request.approvedUntil)) return 'RESTART';
  } else if (!holds(request.oldVerifiedUntil)) {
    return 'OLD';
  }
  return holds(request.newVerifiedUntil) ? 'CONFIRM' : 'NEW';
}
