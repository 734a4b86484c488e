// Feature tests build their own app root through this door, like the app's own tests do.
export { createTestComposition, TestProvider, type TestRequest } from '../composition/test-composition';
