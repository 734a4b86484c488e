import {
  createProbingNetworkSource,
  ensureEnvironmentReady,
  getAppBuildConfig,
  networkSimulation,
  startNetworkStatusTracking,
  useDebugAccessStore,
} from '@lurq/core';
import type { AppServices } from '../feature-api/app-services';
import { useConsentStore } from '../consent/consent-store';

type Core = AppServices['core'];

/**
 * The steps of a start before its first screen, in their order: the stored choices are read (environment, debug
 * access, network simulation, consent); once consent is granted, the network watch starts and then the stored
 * session is restored. The page's entry takes them before its first render, so that the waits of the restore and
 * of the token refresh pass while React draws; the root layout takes them again and finds them under way. Each
 * runs once per services.
 */
const choicesRead = new WeakSet<Core>();
const watching = new WeakSet<Core>();
const earlyRestores = new WeakMap<Core, Promise<void>>();
/** Stands for an early restore already taken over. */
const TAKEN: Promise<void> = Promise.resolve();

export function readStoredChoices(core: Core): void {
  if (choicesRead.has(core)) return;
  choicesRead.add(core);
  void ensureEnvironmentReady(core.storage).catch(() => undefined);
  void useDebugAccessStore
    .getState()
    .hydrate()
    .catch(() => undefined);
  void networkSimulation.hydrate().catch(() => undefined);
  useConsentStore.getState().hydrate();
}

function startAfterConsent(core: Core): void {
  if (watching.has(core)) return;
  watching.add(core);
  startNetworkStatusTracking(createProbingNetworkSource({ url: getAppBuildConfig().reachabilityProbeUrl }));
}

/** Starts the session restore ahead of the first render when consent is already granted. */
export function startEarly(core: Core): void {
  readStoredChoices(core);
  if (useConsentStore.getState().status !== 'granted' || earlyRestores.has(core)) return;
  startAfterConsent(core);
  const restore = core.auth.bootstrap();
  // The root layout reports a failure when it takes this run over; until then it is not unhandled.
  restore.catch(() => undefined);
  earlyRestores.set(core, restore);
}

/**
 * The session restore once consent is granted: the first call takes over a restore the entry started early; every
 * later one (a retry after a failure) runs a new one.
 */
export function restoreSession(core: Core): Promise<void> {
  startAfterConsent(core);
  const early = earlyRestores.get(core);
  if (early) {
    earlyRestores.set(core, TAKEN);
    if (early !== TAKEN) return early;
  }
  return core.auth.bootstrap();
}
