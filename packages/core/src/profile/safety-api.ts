import { dockReportOutcomeSchema } from '@lurq/schemas';
import { parseStrict } from '../errors/validation-error.ts';
import type { HttpClient, RequestOptions } from '../http/http-types.ts';

export const REPORT_REASONS = ['SPAM', 'ABUSE', 'PORN', 'ILLEGAL', 'OTHER'] as const;
export type ReportReason = (typeof REPORT_REASONS)[number];

/** Reports a user to moderation; answers the report id. */
export async function callReportUser(
  http: HttpClient,
  targetUserNo: string,
  reason: ReportReason,
  options: RequestOptions = {},
): Promise<string> {
  const body = { targetType: 'USER', targetId: null, targetUserNo, reason, detail: null };
  const reply = parseStrict(dockReportOutcomeSchema, await http.post('/api/dock-reports', { ...options, body }));
  return String(reply.reportId);
}

export async function callBlockUser(http: HttpClient, userNo: string, options: RequestOptions = {}): Promise<void> {
  await http.post('/api/me/blocks', { ...options, body: { userNo } });
}
