// Test doubles for the app's tests; never imported by the app itself.
export { createFakeTransport, makeToken, ok, type FakeReply, type RecordedCall } from './fake-transport.ts';
export { createFakeShellFacilities } from './fake-shell.ts';
export { STAND_IN_API, configureStandInPage, control, requestCount, signInWithOutboxCode } from './stand-in.ts';
export { makeCard, makeIsland } from '../im/test-support/islands.ts';
