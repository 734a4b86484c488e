import type { FeatureManifest } from './feature-api/feature-manifest';
import { loginFeature } from '../features/login/feature';
import { onboardingFeature } from '../features/onboarding/feature';
import { chatFeature } from '../features/chat/feature';

/** Every feature of the app, one line each. */
export const FEATURES: readonly FeatureManifest[] = [loginFeature, onboardingFeature, chatFeature];
