export type EscAction = 'ignore' | 'defer' | 'back';

export interface EscInput {
  key: string;
  isComposing: boolean;
  repeat: boolean;
  dialogOpen: boolean;
  hasClaim: boolean;
  pathname: string;
  canGoBack: boolean;
}

const NO_BACK_ROOTS = ['/login', '/onboarding'];

function isUnder(pathname: string, root: string): boolean {
  return pathname === root || pathname.startsWith(`${root}/`);
}

/** What a key press means for Escape-to-go-back. */
export function resolveEscAction(input: EscInput): EscAction {
  if (input.key !== 'Escape' || input.isComposing || input.repeat) return 'ignore';
  if (input.dialogOpen || input.hasClaim) return 'defer';
  if (NO_BACK_ROOTS.some((root) => isUnder(input.pathname, root))) return 'ignore';
  return input.canGoBack ? 'back' : 'ignore';
}
