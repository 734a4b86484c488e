import type { FeatureManifest } from './feature-api/feature-manifest';
import { costumeFeature } from '../features/costume/feature';
import { loginFeature } from '../features/login/feature';
import { onboardingFeature } from '../features/onboarding/feature';
import { profileFeature } from '../features/profile/feature';

/** Every feature of the app, one line each. */
export const FEATURES: readonly FeatureManifest[] = [loginFeature, onboardingFeature, profileFeature, costumeFeature];
