// Feature tests build a root of their own through this entry, since features reach the app only via feature-api.
export { createTestComposition, TestProvider, type TestRequest } from '../composition/test-composition';
