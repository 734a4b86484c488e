export type TrackProps = Record<string, unknown>;

export interface TrackedEvent {
  name: string;
  props: TrackProps;
  timestamp: number;
}

/** The phone apps' native analytics module; the desktop has none, so events stop here. */
export type AnalyticsSink = (name: string, props: TrackProps) => Promise<void> | void;

interface CommonContext {
  acting_user_id: string | null;
  space_no: string | null;
  auth_status: string;
  funnel_role: string | null;
  app_env: 'release' | 'dev';
}

const context: CommonContext = {
  acting_user_id: null,
  space_no: null,
  auth_status: 'loading',
  funnel_role: null,
  app_env: 'dev',
};
let sink: AnalyticsSink | null = null;
let networkReader: () => TrackProps = () => ({
  network_type: 'unknown',
  network_subtype: null,
  is_internet_reachable: 'unknown',
});

export function getCommonContextForTracking(): CommonContext {
  return { ...context };
}

export function setAnalyticsUser(actor: { userNo: string; spaceNo?: string | null } | null, authStatus: string): void {
  context.acting_user_id = actor?.userNo ?? null;
  context.space_no = actor?.spaceNo ?? null;
  context.auth_status = authStatus;
}

export function setFunnelRole(role: string | null): void {
  if (context.funnel_role !== role) context.funnel_role = role;
}

/** Keeps `app_env` in step with the environment ("release" only for prod). */
export function setAnalyticsEnvironment(env: string): void {
  context.app_env = env === 'prod' ? 'release' : 'dev';
}

export function installNetworkSnapshotReader(reader: () => TrackProps): void {
  networkReader = reader;
}

/** Only for a build that has a native sink; the desktop never installs one. */
export function installAnalyticsSink(next: AnalyticsSink | null): void {
  sink = next;
}

export function trackEvent(name: string, props: TrackProps = {}): TrackedEvent {
  const merged = { ...context, ...networkReader(), ...props };
  const event = { name, props: merged, timestamp: Date.now() };
  if (sink) {
    try {
      void Promise.resolve(sink(name, merged)).catch(() => undefined);
    } catch {
      // the sink's failure never reaches the caller
    }
  }
  return event;
}

export const track = trackEvent;

/** Tracking that never throws, whatever the properties hold. */
export function safeTrack(name: string, props?: TrackProps): TrackedEvent | null {
  try {
    return trackEvent(name, props);
  } catch {
    return null;
  }
}

export const processStartMs = Date.now();

export function secondsSinceProcessStart(now = Date.now()): number {
  return Math.max(0, Math.round((now - processStartMs) / 1000));
}
