/** The event names this package records; features add theirs beside their reporters. */
export const AnalyticsEvent = {
  APP_API_REQUEST_FAIL: 'app_api_request_fail',
  APP_BOOTSTRAP_SETTLED: 'app_bootstrap_settled',
} as const;

export interface TrackedEvent {
  name: string;
  props: Record<string, unknown>;
  timestamp: number;
}

type Sink = (event: TrackedEvent) => void;

// The desktop has no analytics sink: events are built and dropped unless a sink is installed (tests do).
let sink: Sink | null = null;

export function setAnalyticsSink(next: Sink | null): void {
  sink = next;
}

/** Never throws and never waits. */
export function safeTrack(name: string, props: Record<string, unknown> = {}): TrackedEvent | null {
  try {
    const event = { name, props: { ...props }, timestamp: Date.now() };
    sink?.(event);
    return event;
  } catch {
    return null;
  }
}

/** `error_code` and `error_message` of an error-like value. */
export function resolveErrorProps(error: unknown): { error_code: string | null; error_message: string | null } {
  const record = typeof error === 'object' && error !== null ? (error as Record<string, unknown>) : {};
  const code = record.code;
  const errorCode =
    typeof code === 'string' && code.trim()
      ? code.trim()
      : typeof code === 'number' && Number.isFinite(code)
        ? String(code)
        : null;
  const message = typeof record.message === 'string' && record.message.trim() ? record.message.trim() : null;
  return { error_code: errorCode, error_message: message };
}
