import { createKeyValueStorage, createMemoryStorage } from '@lurq/core';
import { describe, expect, it, vi } from 'vitest';
import type { AppServices } from '../feature-api/app-services';
import { restoreSession, startEarly } from './start-up';

const steps: string[] = [];
vi.mock('@lurq/core', async (original) => ({
  ...(await original<typeof import('@lurq/core')>()),
  startNetworkStatusTracking: () => steps.push('network watch'),
}));

function fakeCore(outcomes: ('ok' | 'fail')[]) {
  const bootstrap = vi.fn(() => {
    steps.push('restore');
    return outcomes.shift() === 'fail' ? Promise.reject(new Error('storage')) : Promise.resolve();
  });
  const core = { storage: createKeyValueStorage(() => createMemoryStorage({})), auth: { bootstrap } };
  return { core: core as unknown as AppServices['core'], bootstrap };
}

describe('the start-up steps', () => {
  it('hands a restore started before the first render to the root layout, and retries with a new one', async () => {
    steps.length = 0;
    const { core, bootstrap } = fakeCore(['fail', 'ok']);
    startEarly(core);
    startEarly(core);
    expect(steps).toEqual(['network watch', 'restore']);
    // the layout's first call takes the early run over, failure included, instead of restoring twice
    await expect(restoreSession(core)).rejects.toThrow('storage');
    expect(bootstrap).toHaveBeenCalledTimes(1);
    await expect(restoreSession(core)).resolves.toBeUndefined();
    expect(steps).toEqual(['network watch', 'restore', 'restore']);
  });

  it('restores on the layout call alone when the entry started nothing', async () => {
    steps.length = 0;
    const { core, bootstrap } = fakeCore(['ok']);
    await restoreSession(core);
    expect(steps).toEqual(['network watch', 'restore']);
    expect(bootstrap).toHaveBeenCalledTimes(1);
  });
});
