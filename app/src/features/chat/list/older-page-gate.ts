export interface OlderPageGateInput {
  hasMoreOlder(): boolean;
  loadingOlder(): boolean;
  loadOlder(): Promise<boolean>;
  onFailure(): void;
}

export interface OlderPageGate {
  /** Asks for the next older page unless one is running, none is left, or this gesture already failed. */
  request(): Promise<void>;
  /** A new drag, wheel burst or key press: a failed page may be asked for again. */
  gestureStarted(): void;
}

/**
 * One request for older messages at a time, and after a failure one notice per gesture: scrolling on at the
 * oldest edge would otherwise retry and toast on every scroll event until the person lets go.
 */
export function createOlderPageGate(input: OlderPageGateInput): OlderPageGate {
  let running = false;
  let suppressed = false;
  return {
    async request() {
      if (!input.hasMoreOlder() || input.loadingOlder() || running || suppressed) return;
      running = true;
      let ok: boolean;
      try {
        ok = await input.loadOlder();
      } finally {
        running = false;
      }
      if (!ok && input.hasMoreOlder()) {
        suppressed = true;
        input.onFailure();
      }
    },
    gestureStarted() {
      suppressed = false;
    },
  };
}
