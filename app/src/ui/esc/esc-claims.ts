let claims = 0;

/** A component that handles Escape itself (an alert, a custom overlay) holds a claim while shown. */
export function claimEsc(): void {
  claims += 1;
}

export function releaseEsc(): void {
  claims = Math.max(0, claims - 1);
}

export function hasEscClaim(): boolean {
  return claims > 0;
}
