import { beforeEach, describe, expect, it } from 'vitest';
import { configureAppStorage } from '../storage/app-storage.ts';
import { createKeyValueStorage, createMemoryStorage } from '../storage/key-value-storage.ts';
import { configureAppBuild } from './app-config.ts';
import { isDebugToolsEnabled, useDebugAccessStore } from './debug-access.ts';
import {
  applyEnvironmentSelection,
  ensureEnvironmentReady,
  getCurrentEnvironment,
  resetEnvironmentForTests,
  resolveApiBaseUrl,
  resolveWsUrl,
  subscribeEnvironmentChange,
} from './environment.ts';

let memory: ReturnType<typeof createMemoryStorage>;
const storage = () => createKeyValueStorage(() => memory);

beforeEach(() => {
  resetEnvironmentForTests();
  useDebugAccessStore.getState().reset();
  memory = createMemoryStorage();
  configureAppStorage(storage());
  configureAppBuild({
    environments: {
      prod: { apiBaseUrl: 'https://api.example', wsUrl: 'wss://api.example/ws' },
      dev: { apiBaseUrl: 'https://dev.example', wsUrl: 'wss://dev.example/ws' },
    },
  });
});

describe('environment', () => {
  it.each([
    ['dev', 'dev', 'https://dev.example', true],
    ['prod', 'prod', 'https://api.example', false],
    ['staging', 'prod', 'https://api.example', false],
    [null, 'prod', 'https://api.example', false],
  ])('stored %s -> %s', async (stored, env, api, debug) => {
    if (stored) memory.setItem('@lurq/debug_network_env_v1', stored);
    await ensureEnvironmentReady(storage());
    expect([getCurrentEnvironment(), resolveApiBaseUrl(), isDebugToolsEnabled()]).toEqual([env, api, debug]);
  });

  it('lets an explicit selection win over a load in flight and tells subscribers', async () => {
    memory.setItem('@lurq/debug_network_env_v1', 'prod');
    const seen: string[] = [];
    subscribeEnvironmentChange((env) => seen.push(env));
    const loading = ensureEnvironmentReady(storage());
    applyEnvironmentSelection(storage(), 'dev');
    await loading;
    expect([getCurrentEnvironment(), resolveWsUrl(), seen]).toEqual(['dev', 'wss://dev.example/ws', ['dev']]);
    expect(memory.getItem('@lurq/debug_network_env_v1')).toBe('dev');
  });
});

describe('developer-tools gate', () => {
  it('follows the launch flag, which overrides the stored unlock', async () => {
    memory.setItem('@lurq/debug_unlocked_v1', 'true');
    const gate = useDebugAccessStore.getState();
    gate.applyLaunchFlag(undefined);
    expect(useDebugAccessStore.getState().hydrated).toBe(false);
    gate.applyLaunchFlag(false);
    await gate.hydrate();
    expect(isDebugToolsEnabled()).toBe(false);
    gate.applyLaunchFlag(true);
    expect(isDebugToolsEnabled()).toBe(true);
    expect(memory.getItem('@lurq/debug_unlocked_v1')).toBe('true');
  });
});
