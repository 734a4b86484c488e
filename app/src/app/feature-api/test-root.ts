// Tests of a feature build their own composition root through here; the app never imports this file.
export { createTestComposition, TestProvider, type TestRequest } from '../composition/test-composition';
