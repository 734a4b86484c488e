// For features' own tests: a composition root over a fake backend (see features/README.md, Tests).
export { createTestComposition, TestProvider, type TestRequest } from '../composition/test-composition';
export { createStandInComposition, type RecordedRequest } from '../composition/stand-in-composition';
