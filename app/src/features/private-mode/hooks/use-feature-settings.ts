import {
  isOverseas,
  isPrivacyError,
  privateModeProtections,
  readDockEnabled,
  type PrivateModeProtection,
} from '@lurq/core';
import type { PrivateModeChanges, PrivateModeSettings } from '@lurq/schemas';
import { useCallback, useEffect } from 'react';
import { useStore } from 'zustand';
import { useCore } from '../../../app/feature-api/app-services';
import { usePrivateModeController, usePrivateModeState } from '../../../app/feature-api/privacy-hooks';
import { showAlert } from '../../../ui/alert/alert-store';
import { useI18n } from '../../../ui/i18n/i18n';

export interface FeatureSettingsView {
  /** Confirmed or last known settings of the signed-in user; null while none were read. */
  settings: PrivateModeSettings | null;
  protections: readonly PrivateModeProtection[];
  /** Switches take no input while the settings are being read or saved. */
  locked: boolean;
  failed: boolean;
  retry(): void;
  /** Saves; a failure shows the alert of the card the switch belongs to. */
  save(changes: PrivateModeChanges, card: 'privateMode' | 'messagePrivacy'): void;
}

/** The page's view of the private-mode controller, read again each time the page is shown or the window focused. */
export function useFeatureSettings(): FeatureSettingsView {
  const { t } = useI18n();
  const controller = usePrivateModeController();
  const snapshot = usePrivateModeState();
  const launchSettings = useStore(useCore().launch, (state) => state.result?.settings ?? null);
  const current = snapshot.scope !== null && snapshot.scope === controller.currentScope();
  const dockEnabled = !isOverseas() && launchSettings !== null && readDockEnabled(launchSettings);

  useEffect(() => {
    const refresh = () => void controller.getState().refresh();
    refresh();
    window.addEventListener('focus', refresh);
    return () => window.removeEventListener('focus', refresh);
  }, [controller]);

  const save = useCallback(
    (changes: PrivateModeChanges, card: 'privateMode' | 'messagePrivacy') => {
      controller
        .getState()
        .update(changes)
        .catch((error: unknown) => {
          // A change made while another is saving is dropped; the switch still shows the value being saved.
          if (isPrivacyError(error, 'unavailable')) return;
          showAlert(t(card === 'messagePrivacy' ? 'messagePrivacy.saveFailed' : 'privateMode.saveFailed'));
        });
    },
    [controller, t],
  );

  return {
    settings: current ? snapshot.settings : null,
    protections: privateModeProtections(dockEnabled),
    locked: !current || !snapshot.ready || snapshot.saving,
    failed: current && snapshot.failed,
    retry: () => void controller.getState().refresh(true),
    save,
  };
}
