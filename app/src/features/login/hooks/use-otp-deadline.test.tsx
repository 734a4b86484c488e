import { act, cleanup, renderHook } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { useOtpDeadline } from './use-otp-deadline';

const now = () => Date.now();

function setVisibility(state: 'visible' | 'hidden') {
  Object.defineProperty(document, 'visibilityState', { configurable: true, get: () => state });
  document.dispatchEvent(new Event('visibilitychange'));
}

describe('useOtpDeadline', () => {
  beforeEach(() => vi.useFakeTimers());
  afterEach(() => {
    cleanup();
    setVisibility('visible');
    vi.useRealTimers();
  });

  it('keeps one deadline per key and shows the current key’s own', () => {
    const { result, rerender } = renderHook(({ key }) => useOtpDeadline(key, true, now), {
      initialProps: { key: 'api|a' as string | null },
    });
    act(() => result.current.start(60));
    expect(result.current.seconds).toBe(60);
    act(() => void vi.advanceTimersByTime(1500));
    expect(result.current.seconds).toBe(59);
    rerender({ key: 'api|b' });
    expect(result.current.seconds).toBe(0);
    rerender({ key: null });
    act(() => result.current.start(30));
    expect(result.current.seconds).toBe(0);
    rerender({ key: 'api|a' });
    expect(result.current.seconds).toBe(59);
  });

  it.each([
    ['a hidden page', true, 'hidden'],
    ['a disabled hook', false, 'visible'],
  ] as const)('%s does not tick, and catches up on the next render', (_name, enabled, visibility) => {
    const { result, rerender } = renderHook(({ on }) => useOtpDeadline('api|a', on, now), {
      initialProps: { on: true },
    });
    act(() => result.current.start(60));
    rerender({ on: enabled });
    act(() => setVisibility(visibility));
    act(() => void vi.advanceTimersByTime(10_000));
    expect(result.current.seconds).toBe(60);
    act(() => setVisibility('visible'));
    rerender({ on: true });
    expect(result.current.seconds).toBe(50);
  });
});
