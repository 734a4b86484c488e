import { describe, expect, it } from 'vitest';
import { BridgeError } from './bridge.ts';
import { shellHasSecureStorage } from './shell-facilities.ts';

describe('secure storage detection', () => {
  it.each([
    ['a stored value', async () => 'x', true],
    ['nothing stored', async () => null, true],
    ['a failing store', async () => Promise.reject(new BridgeError('storage_failed', 'locked')), true],
    ['a shell without the facility', async () => Promise.reject(new BridgeError('command_not_found', 'no')), false],
  ])('%s', async (_name, read, expected) => {
    expect(await shellHasSecureStorage(read)).toBe(expected);
  });
});
