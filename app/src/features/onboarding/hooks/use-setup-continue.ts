import {
  canUseMaterialPilot,
  getCurrentEnvironment,
  isDebugToolsEnabled,
  isOverseas,
  onboardingEntry,
} from '@lurq/core';
import { useCallback } from 'react';
import { useNavigate } from 'react-router';
import { useAppServices } from '../../../app/feature-api/app-services';
import { useLatest } from '../../../ui/hooks/use-latest';

/**
 * Where the user goes once the profile is saved: after the agent conversation's first probe (so home knows it),
 * home; a user without islands gets adding friends on top of it. `isLive` says whether the screen is still
 * there; a save that ends after it has gone does not navigate.
 */
export function useSetupContinue(options: {
  islandCount: number | null;
  materialPilot: string | null;
  isLive: () => boolean;
}): () => Promise<void> {
  const { stores } = useAppServices();
  const navigate = useNavigate();
  const latest = useLatest(options);
  return useCallback(async () => {
    const stillCurrent = await stores.bigOctopusProbe.waitForCurrentBigOctopusProbe();
    if (!stillCurrent || !latest.current.isLive()) return;
    const material = stores.materialOnboarding;
    const entry = onboardingEntry(stores.onboardingEntry.getState());
    if (entry === 'invitation' || entry === 'dock') material.terminal('fallback', `entry_${entry}`);
    else if (material.canPresent(entry)) {
      void navigate('/onboarding/material', { replace: true });
      return;
    }
    const pilot = canUseMaterialPilot(
      latest.current.materialPilot,
      getCurrentEnvironment(),
      isDebugToolsEnabled(),
      isOverseas(),
    );
    if (!material.hasDecisionOrTerminal() && entry !== 'invitation' && entry !== 'dock' && pilot) {
      void navigate('/debug/material-onboarding', { replace: true });
      return;
    }
    void navigate('/', { replace: true });
    if ((latest.current.islandCount ?? 0) === 0) void navigate('/add-friends?arrival=1&entry=landing');
  }, [stores, navigate, latest]);
}
