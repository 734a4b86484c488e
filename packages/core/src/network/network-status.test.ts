import { afterEach, describe, expect, it, vi } from 'vitest';
import {
  classifyNetworkChange,
  getNetworkStatusForTracking,
  isNetworkConnected,
  startNetworkStatusTracking,
  stopNetworkStatusTracking,
  subscribeInternetRecovery,
  subscribeNetworkDisconnect,
  subscribeNetworkRecovery,
  type NetworkReport,
  type NetworkSource,
} from './network-status.ts';

const report = (
  connected: boolean | null,
  type: NetworkReport['type'],
  internetReachable: boolean | null = true,
): NetworkReport => ({
  connected,
  type,
  internetReachable,
});

describe('classifyNetworkChange', () => {
  it.each([
    ['first report, offline', null, report(false, 'none'), 'disconnect'],
    ['second offline in a row', report(false, 'none'), report(false, 'none'), ''],
    ['back online', report(false, 'none'), report(true, 'wifi'), 'recovery'],
    ['wifi to ethernet while connected', report(true, 'wifi'), report(true, 'ethernet'), 'recovery'],
    ['unknown type to wifi', report(true, 'unknown'), report(true, 'wifi'), ''],
    ['reachability false to true', report(true, 'wifi', false), report(true, 'wifi', true), 'internetRecovery'],
    ['reachability unknown to true', report(true, 'wifi', null), report(true, 'wifi', true), ''],
    ['connected unknown', report(false, 'none'), report(null, 'unknown'), ''],
  ] as const)('%s', (_name, previous, next, expected) => {
    const signals = classifyNetworkChange(previous, next);
    const fired = Object.entries(signals)
      .filter(([, on]) => on)
      .map(([name]) => name)
      .join(',');
    expect(fired).toBe(expected);
  });
});

describe('network status tracking', () => {
  afterEach(() => stopNetworkStatusTracking());

  function fakeSource(initial: NetworkReport) {
    let push: (r: NetworkReport) => void = () => undefined;
    const source: NetworkSource = {
      read: async () => initial,
      subscribe: (listener) => {
        push = listener;
        return () => {
          push = () => undefined;
        };
      },
    };
    return { source, push: (r: NetworkReport) => push(r) };
  }

  it('wakes each listener kind once per change and swallows listener failures', async () => {
    const { source, push } = fakeSource(report(true, 'wifi'));
    const disconnect = vi.fn(() => {
      throw new Error('listener broke');
    });
    const recovery = vi.fn();
    const internet = vi.fn();
    const offs = [
      subscribeNetworkDisconnect(disconnect),
      subscribeNetworkRecovery(recovery),
      subscribeInternetRecovery(internet),
    ];
    startNetworkStatusTracking(source);
    await Promise.resolve();
    expect(isNetworkConnected()).toBe(true);
    push(report(false, 'none', false));
    push(report(false, 'none', false));
    push(report(true, 'ethernet'));
    expect([disconnect.mock.calls.length, recovery.mock.calls.length, internet.mock.calls.length]).toEqual([1, 1, 0]);
    push(report(true, 'cellular'));
    expect(getNetworkStatusForTracking()).toEqual({
      network_type: 'cellular',
      network_subtype: 'unknown',
      is_internet_reachable: 'true',
    });
    offs.forEach((off) => off());
    stopNetworkStatusTracking();
    expect(isNetworkConnected()).toBeNull();
    expect(getNetworkStatusForTracking().network_type).toBe('unknown');
  });
});
