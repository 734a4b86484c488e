type Cleanup = (userNo: string) => unknown;

const cleanups = new Set<Cleanup>();

/** Per-account storage cleanups, run when that account leaves this client. Returns the unregister function. */
export function registerAuthAccountCleanup(cleanup: Cleanup): () => void {
  cleanups.add(cleanup);
  return () => cleanups.delete(cleanup);
}

/** Each cleanup runs on its own in a later turn; one failure does not stop the others. */
export function runAuthAccountCleanups(userNo: string): void {
  for (const cleanup of [...cleanups]) {
    setTimeout(() => {
      Promise.resolve()
        .then(() => cleanup(userNo))
        .catch((error: unknown) => console.warn('[Auth] Account storage cleanup failed', error));
    }, 0);
  }
}
