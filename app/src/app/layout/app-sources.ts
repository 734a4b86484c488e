import { create } from 'zustand';
import type { AuthStatus } from './shell-phase';
import type { GroupInvite, GuardProfile } from '../guard/resolve-guard';

/**
 * What the shell's layout reads from the feature stores (session, island list, own profile, launch
 * settings, invitations). Each is a hook or a call so the app can install the real stores at start.
 */
export interface AppSources {
  useAuthStatus(): AuthStatus;
  useUserNo(): string | null;
  bootstrap(): Promise<void>;
  ensureEnvironmentReady(): void;
  useIslandCount(): number | null;
  useIslandListError(): boolean;
  retryIslandList(): void;
  fetchIslands(): void;
  useOwnProfile(): GuardProfile | null | undefined;
  fetchProfile(): void;
  useGroupInvite(): GroupInvite | null;
  hydrateGroupInvite(): void;
  consumeGroupInvite(): void;
  useDevToolsEnabled(): boolean;
  useSplitLayoutEnabled(): boolean;
  useAiConsentEnabled(): boolean;
  useTotalUnread(): number;
}

// Until the session store is installed the page has no way to restore a session, so it settles anonymous.
const useFallbackAuth = create<{ status: AuthStatus }>()(() => ({ status: 'loading' }));

const fallbackSources: AppSources = {
  useAuthStatus: () => useFallbackAuth((s) => s.status),
  useUserNo: () => null,
  bootstrap: async () => useFallbackAuth.setState({ status: 'anon' }),
  ensureEnvironmentReady: () => undefined,
  useIslandCount: () => null,
  useIslandListError: () => false,
  retryIslandList: () => undefined,
  fetchIslands: () => undefined,
  useOwnProfile: () => undefined,
  fetchProfile: () => undefined,
  useGroupInvite: () => null,
  hydrateGroupInvite: () => undefined,
  consumeGroupInvite: () => undefined,
  useDevToolsEnabled: () => false,
  useSplitLayoutEnabled: () => true,
  useAiConsentEnabled: () => false,
  useTotalUnread: () => 0,
};

let sources: AppSources = fallbackSources;

/** Installed before the first render; later calls replace single members. */
export function installAppSources(next: Partial<AppSources>): void {
  sources = { ...sources, ...next };
}

export function appSources(): AppSources {
  return sources;
}
