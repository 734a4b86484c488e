import { createStore, type StoreApi } from 'zustand/vanilla';
import type { HttpClient } from '../http/http-types.ts';
import { callLurqGetMyWallet } from './wallet-api.ts';

/** Screens may ask freely (focus, mount); a refresh within this time of the last one is skipped. */
export const WALLET_REFRESH_THROTTLE_MS = 5000;

export interface WalletState {
  /** The displayed balance: the server's balance minus `debtOutstanding`; null until known. */
  balance: number | null;
  debtOutstanding: number;
  /** Settles when the request has; never throws (a failure keeps the last balance). */
  refresh(options?: { force?: boolean }): Promise<void>;
  reset(): void;
}

export type WalletStore = StoreApi<WalletState>;

export interface WalletStoreDeps {
  httpClient: HttpClient;
  currentUserNo(): string | null;
  currentContextKey(): string;
  now?: () => number;
}

/** `useWalletStore`, the balance part: what the me tab's wallet bar reads. */
export function createWalletStore(deps: WalletStoreDeps): WalletStore {
  const now = deps.now ?? Date.now;
  let inflight: Promise<void> | null = null;
  let lastCompleted = 0;
  let generation = 0;

  return createStore<WalletState>()((set) => ({
    balance: null,
    debtOutstanding: 0,

    refresh(options = {}) {
      if (!deps.currentUserNo()) return Promise.resolve();
      if (inflight) return inflight;
      if (!options.force && now() - lastCompleted < WALLET_REFRESH_THROTTLE_MS) return Promise.resolve();
      const started = generation;
      const context = deps.currentContextKey();
      const current = () => generation === started && deps.currentContextKey() === context;
      const run = (async () => {
        try {
          const wallet = await callLurqGetMyWallet(deps.httpClient, { isContextCurrent: current });
          if (current())
            set({ balance: wallet.balance - wallet.debtOutstanding, debtOutstanding: wallet.debtOutstanding });
        } catch {
          // the last balance stays on show; the next refresh tries again
        } finally {
          if (current()) {
            // the throttle counts from the completion, not the start
            lastCompleted = now();
            inflight = null;
          }
        }
      })();
      inflight = run;
      return run;
    },

    reset() {
      generation += 1;
      inflight = null;
      lastCompleted = 0;
      set({ balance: null, debtOutstanding: 0 });
    },
  }));
}
