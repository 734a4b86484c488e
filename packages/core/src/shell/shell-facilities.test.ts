import { describe, expect, it } from 'vitest';
import { BridgeError } from './bridge.ts';
import { probeSecureStorage, withFirstRead } from './shell-facilities.ts';
import { createKeyValueStorage, createMemoryStorage } from '../storage/key-value-storage.ts';

describe('secure storage detection', () => {
  it.each([
    ['a stored value', async () => 'x', { offered: true, session: 'x' }],
    ['nothing stored', async () => null, { offered: true, session: null }],
    ['a failing store', async () => Promise.reject(new BridgeError('storage_failed', 'locked')), { offered: true }],
    [
      'a shell without the facility',
      async () => Promise.reject(new BridgeError('command_not_found', 'no')),
      { offered: false },
    ],
  ])('%s', async (_name, read, expected) => {
    expect(await probeSecureStorage(read)).toEqual(expected);
  });
});

describe('the probe read serving the first read', () => {
  type Step = ['get', string] | ['set', string, string] | ['remove', string];
  it.each<[string, Step[], (string | null)[]]>([
    ['the first read of the key is the probed value', [['get', 'k'], ['get', 'k']], ['probed', 'stored']],
    ['other keys always read the store', [['get', 'other']], ['o']],
    ['a write before the first read wins', [['set', 'k', 'new'], ['get', 'k']], ['new']],
    ['a removal before the first read wins', [['remove', 'k'], ['get', 'k']], [null]],
    ['a write to another key keeps the probed value', [['set', 'other', 'x'], ['get', 'k']], ['probed']],
  ])('%s', async (_name, steps, reads) => {
    const memory = createMemoryStorage({ k: 'stored', other: 'o' });
    const storage = withFirstRead(createKeyValueStorage(() => memory), 'k', 'probed');
    const seen: (string | null)[] = [];
    for (const step of steps) {
      if (step[0] === 'get') seen.push(await storage.getItem(step[1]));
      else if (step[0] === 'set') await storage.setItem(step[1], step[2]);
      else await storage.removeItem(step[1]);
    }
    expect(seen).toEqual(reads);
  });
});
