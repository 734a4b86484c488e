// The test root for features' own screen tests (features reach the app only through this folder).
export { createTestComposition, TestProvider, type TestRequest } from '../composition/test-composition';
