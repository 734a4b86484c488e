import type { FeatureManifest } from './feature-api/feature-manifest';
import { agentFeature } from '../features/agent/feature';
import { archiveFeature } from '../features/archive/feature';
import { chatFeature } from '../features/chat/feature';
import { conversationsFeature } from '../features/conversations/feature';
import { costumeFeature } from '../features/costume/feature';
import { desktopAlertsFeature } from '../features/desktop-alerts/feature';
import { groupsFeature } from '../features/groups/feature';
import { islandSettingsFeature } from '../features/island-settings/feature';
import { loginFeature } from '../features/login/feature';
import { onboardingFeature } from '../features/onboarding/feature';
import { privateModeFeature } from '../features/private-mode/feature';
import { profileFeature } from '../features/profile/feature';

/** Every feature of the app, one line each. */
export const FEATURES: readonly FeatureManifest[] = [
  loginFeature,
  onboardingFeature,
  conversationsFeature,
  chatFeature,
  profileFeature,
  costumeFeature,
  privateModeFeature,
  desktopAlertsFeature,
  islandSettingsFeature,
  agentFeature,
  archiveFeature,
  groupsFeature,
];
