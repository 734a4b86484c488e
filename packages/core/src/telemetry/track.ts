import { getNetworkStatusForTracking } from '../network/network-status.ts';

export { AnalyticsEvent, KNOWN_ANALYTICS_EVENTS, type AnalyticsEventName } from './analytics-events.ts';
export {
  ANALYTICS_TEXT_MAX_CHARS,
  resolveErrorName,
  resolveErrorProps,
  truncateAnalyticsText,
  unwrapErrorCause,
} from './error-props.ts';

export type TrackProps = Record<string, unknown>;

export interface TrackedEvent {
  name: string;
  props: TrackProps;
  timestamp: number;
}

/** The phone apps' native analytics module; the desktop has none, so events stop after they are built. */
export type AnalyticsSink = (name: string, props: TrackProps) => Promise<void> | void;

export interface CommonContext {
  acting_user_id: string | null;
  space_no: string | null;
  auth_status: string;
  funnel_role: string | null;
  app_env: 'release' | 'dev';
}

/** The one tracking module: every event of the core package and of the app is built here. */
export interface Telemetry {
  /** Merges the common context, the network snapshot and `props` (later ones win) and hands it to the sink. */
  track(name: string, props?: TrackProps): TrackedEvent;
  /** The same, never throwing whatever the properties hold. */
  safeTrack(name: string, props?: TrackProps): TrackedEvent | null;
  getCommonContextForTracking(): CommonContext;
  setAnalyticsUser(actor: { userNo: string; spaceNo?: string | null } | null, authStatus: string): void;
  setFunnelRole(role: string | null): void;
  /** Keeps `app_env` in step with the environment ("release" only for prod). */
  setAnalyticsEnvironment(env: string): void;
}

export interface TelemetryOptions {
  sink?: AnalyticsSink | null;
  networkSnapshot?: () => TrackProps;
}

export function createTelemetry(options: TelemetryOptions = {}): Telemetry {
  const sink = options.sink ?? null;
  const networkSnapshot = options.networkSnapshot ?? (() => ({ ...getNetworkStatusForTracking() }));
  const context: CommonContext = {
    acting_user_id: null,
    space_no: null,
    auth_status: 'loading',
    funnel_role: null,
    app_env: 'dev',
  };
  const track = (name: string, props: TrackProps = {}): TrackedEvent => {
    const merged = { ...context, ...networkSnapshot(), ...props };
    if (sink) {
      try {
        void Promise.resolve(sink(name, merged)).catch(() => undefined);
      } catch {
        // the sink's failure never reaches the caller
      }
    }
    return { name, props: merged, timestamp: Date.now() };
  };
  return {
    track,
    safeTrack(name, props) {
      try {
        return track(name, props);
      } catch {
        return null;
      }
    },
    getCommonContextForTracking: () => ({ ...context }),
    setAnalyticsUser(actor, authStatus) {
      context.acting_user_id = actor?.userNo ?? null;
      context.space_no = actor?.spaceNo ?? null;
      context.auth_status = authStatus;
    },
    setFunnelRole(role) {
      if (context.funnel_role !== role) context.funnel_role = role;
    },
    setAnalyticsEnvironment(env) {
      context.app_env = env === 'prod' ? 'release' : 'dev';
    },
  };
}

export const processStartMs = Date.now();

export function secondsSinceProcessStart(now = Date.now()): number {
  return Math.max(0, Math.round((now - processStartMs) / 1000));
}
