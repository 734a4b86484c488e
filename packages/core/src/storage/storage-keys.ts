/** Per-account key: the base followed by ":" and the user number, or "anon" when signed out. */
export function perAccountKey(base: string, userNo: string | null | undefined): string {
  return `${base}:${userNo ? userNo : 'anon'}`;
}

/** A scope of several values, written as the JSON text of the list. */
export function jsonScope(values: readonly unknown[]): string {
  return JSON.stringify(values);
}
