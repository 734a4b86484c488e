import type { KeyValueStorage } from '../storage/key-value-storage.ts';
import { getAppBuildConfig, type AppEnvironment, type EnvironmentEntry } from './app-config.ts';

export const APP_ENVIRONMENTS: readonly AppEnvironment[] = ['dev', 'prod'];
export const DEFAULT_ENVIRONMENT: AppEnvironment = 'prod';
export const ENVIRONMENT_STORAGE_KEY = '@lurq/debug_network_env_v1';

type Listener = (env: AppEnvironment) => void;

let current: AppEnvironment = DEFAULT_ENVIRONMENT;
let ready = false;
let explicitSelection = false;
let loading: Promise<void> | null = null;
const listeners = new Set<Listener>();

/** The region's table of hosts, as configured for this build. */
export function getEnvironments(): Readonly<Record<AppEnvironment, EnvironmentEntry>> {
  return getAppBuildConfig().environments;
}

export const getCurrentEnvironment = (): AppEnvironment => current;

/** Does nothing when unchanged; otherwise tells every subscriber in subscription order. */
export function setCurrentEnvironment(env: AppEnvironment): void {
  if (env === current) return;
  current = env;
  for (const listener of [...listeners]) {
    try {
      listener(env);
    } catch {
      // one subscriber's failure must not stop the others from resetting
    }
  }
}

export function subscribeEnvironmentChange(listener: Listener): () => void {
  listeners.add(listener);
  return () => listeners.delete(listener);
}

/** This edition has no override source. */
export const getEnvironmentOverride = (): EnvironmentEntry | null => null;

export const resolveApiBaseUrl = (): string => (getEnvironmentOverride() ?? getEnvironments()[current]).apiBaseUrl;
export const resolveWsUrl = (): string => (getEnvironmentOverride() ?? getEnvironments()[current]).wsUrl;

function isAppEnvironment(value: unknown): value is AppEnvironment {
  return value === 'dev' || value === 'prod';
}

export async function loadPersistedEnvironment(storage: KeyValueStorage): Promise<AppEnvironment | null> {
  const value = await storage.getItem(ENVIRONMENT_STORAGE_KEY);
  return isAppEnvironment(value) ? value : null;
}

export async function persistEnvironment(storage: KeyValueStorage, env: AppEnvironment): Promise<void> {
  await storage.setItem(ENVIRONMENT_STORAGE_KEY, env);
}

/** Shared load of a developer's stored choice; "prod" until it finishes. */
export function ensureEnvironmentReady(storage: KeyValueStorage): Promise<void> {
  if (ready) return Promise.resolve();
  loading ??= (async () => {
    const stored = await loadPersistedEnvironment(storage);
    if (!explicitSelection) {
      setCurrentEnvironment(stored ?? DEFAULT_ENVIRONMENT);
      ready = true;
    }
  })().finally(() => {
    loading = null;
  });
  return loading;
}

export function applyEnvironmentSelection(storage: KeyValueStorage, env: AppEnvironment): void {
  explicitSelection = true;
  setCurrentEnvironment(env);
  ready = true;
  void persistEnvironment(storage, env);
}

/** Back to the state at load; for tests. */
export function resetEnvironmentForTests(): void {
  current = DEFAULT_ENVIRONMENT;
  ready = false;
  explicitSelection = false;
  loading = null;
  listeners.clear();
}
