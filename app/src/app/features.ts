import type { FeatureManifest } from './feature-api/feature-manifest';
import { loginFeature } from '../features/login/feature';
import { onboardingFeature } from '../features/onboarding/feature';
import { privateModeFeature } from '../features/private-mode/feature';

/** Every feature of the app, one line each. */
export const FEATURES: readonly FeatureManifest[] = [loginFeature, onboardingFeature, privateModeFeature];
