import { AnalyticsEvent, type Telemetry } from '../telemetry/track.ts';
import type { SettledRecord } from './http-types.ts';

const UUID = /^[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}$/i;
const LONG_HEX = /^[0-9a-f]{16,}$/i;
const DIGITS = /^\d+$/;
const CALENDAR_SYNC =
  /^\/api\/im\/conversations\/[^/]+\/calendar\/sync\/(status|snapshot\/begin|snapshot\/page|changes|series|apply|bulk-confirm)$/;

/** Ids in a path would make every endpoint unique (and can identify people). */
export function templateEndpoint(path: string): string {
  const bare = path.split('?')[0] ?? '';
  return bare
    .split('/')
    .map((segment) => (UUID.test(segment) || LONG_HEX.test(segment) || DIGITS.test(segment) ? ':id' : segment))
    .join('/');
}

/** Endpoint and message as reported; calendar paths never leave their details in telemetry. */
export function describeFailure(record: SettledRecord): { endpoint: string; errorMessage: string | null } {
  const bare = record.path.split('?')[0] ?? '';
  const kind = record.errorKind ?? 'unknown';
  if (bare.startsWith('/api/calendar/me'))
    return { endpoint: '/api/calendar/me/***', errorMessage: `phone_calendar_${kind}` };
  if (bare.startsWith('/dav')) return { endpoint: '/dav/***', errorMessage: `phone_calendar_${kind}` };
  const sync = CALENDAR_SYNC.exec(bare);
  if (sync) {
    return { endpoint: `/api/im/conversations/:id/calendar/sync/${sync[1]}`, errorMessage: `calendar_sync_${kind}` };
  }
  return { endpoint: templateEndpoint(record.path), errorMessage: record.errorMessage };
}

/** The wiring's `onRequestSettled`: successes are ignored, failures tracked. */
export function reportRequestFailure(telemetry: Pick<Telemetry, 'safeTrack'>, record: SettledRecord): void {
  if (record.outcome !== 'fail') return;
  const { endpoint, errorMessage } = describeFailure(record);
  telemetry.safeTrack(AnalyticsEvent.APP_API_REQUEST_FAIL, {
    endpoint,
    method: record.method,
    http_status: record.httpStatus,
    error_code: record.errorCode,
    error_message: errorMessage,
    error_kind: record.errorKind,
    duration_ms: record.durationMs,
    outcome: 'fail',
  });
}
