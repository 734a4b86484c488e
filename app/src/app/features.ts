import type { FeatureManifest } from './feature-api/feature-manifest';
import { costumeFeature } from '../features/costume/feature';
import { loginFeature } from '../features/login/feature';
import { onboardingFeature } from '../features/onboarding/feature';

/** Every feature of the app, one line each. */
export const FEATURES: readonly FeatureManifest[] = [loginFeature, onboardingFeature, costumeFeature];
