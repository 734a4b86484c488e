import type { PrivateModeChanges, PrivateModeSettings, PrivateModeSwitch } from '@lurq/schemas';
import { isOverseas } from '../env/app-config.ts';
import type { PrivateModeController, PrivateModeSnapshot } from './private-mode-controller.ts';

export type PrivateModeProtection = Extract<
  PrivateModeSwitch,
  'socialHidden' | 'oysterDisabled' | 'numberSearchDisabled'
>;

/** The protections the master switch covers: the social one only where the dock is on. */
export function privateModeProtections(dockEnabled: boolean): readonly PrivateModeProtection[] {
  return dockEnabled
    ? ['socialHidden', 'oysterDisabled', 'numberSearchDisabled']
    : ['oysterDisabled', 'numberSearchDisabled'];
}

/** Private mode is on when settings exist and every listed protection is on. */
export function privateModeEnabled(
  settings: PrivateModeSettings | null | undefined,
  protections: readonly PrivateModeProtection[],
): boolean {
  return !!settings && protections.every((name) => settings[name]);
}

/** An update that sets every listed protection to `value`. */
export function allProtections(value: boolean, protections: readonly PrivateModeProtection[]): PrivateModeChanges {
  return Object.fromEntries(protections.map((name) => [name, value]));
}

/** The snapshot, when it belongs to the signed-in user now; null otherwise. */
function currentSnapshot(controller: PrivateModeController): PrivateModeSnapshot | null {
  const scope = controller.currentScope();
  const snapshot = controller.getState();
  return scope !== null && snapshot.scope === scope ? snapshot : null;
}

export function privateModeReadyNow(controller: PrivateModeController): boolean {
  return currentSnapshot(controller)?.ready === true;
}

/**
 * Message details (names, previews) are shown only when the settings for this scope are confirmed, no save is
 * running and they say so; anything unknown hides them.
 */
export function shouldHideMessageDetails(snapshot: PrivateModeSnapshot, scope: string | null): boolean {
  const shown =
    scope !== null &&
    snapshot.scope === scope &&
    snapshot.ready &&
    !snapshot.saving &&
    snapshot.settings !== null &&
    snapshot.settings.hideMessageDetails === false;
  return !shown;
}

export function messageDetailsHiddenNow(controller: PrivateModeController): boolean {
  return shouldHideMessageDetails(controller.getState(), controller.currentScope());
}

/** The island game may run: settings confirmed, the user's own protection off, and the island's flag off. */
export function oysterAllowedNow(controller: PrivateModeController, spaceNo?: string | null): boolean {
  const snapshot = currentSnapshot(controller);
  if (!snapshot?.ready || !snapshot.settings || snapshot.settings.oysterDisabled) return false;
  return spaceNo == null || snapshot.islands[spaceNo] === false;
}

/** Why the island game is closed: "mine" (the user's protection), "partner" (the island's flag), else null. */
export function oysterPrivacyBlockReason(
  controller: PrivateModeController,
  spaceNo?: string | null,
): 'mine' | 'partner' | null {
  const snapshot = currentSnapshot(controller);
  if (!snapshot) return null;
  if (snapshot.settings?.oysterDisabled === true) return 'mine';
  if (spaceNo != null && snapshot.islands[spaceNo] === true) return 'partner';
  return null;
}

/** Whether the dock tab may show; never in the overseas edition, null while the settings are unknown. */
export function dockTabVisibleNow(controller: PrivateModeController): boolean | null {
  if (isOverseas()) return false;
  const settings = currentSnapshot(controller)?.settings;
  return settings ? settings.dockTabVisible && !settings.socialHidden : null;
}
