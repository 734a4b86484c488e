import { act, cleanup, renderHook } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { usePhoneLogin } from './use-phone-login';
import { makeAuth } from '../components/login-screen-harness';

describe('usePhoneLogin', () => {
  beforeEach(() => vi.useFakeTimers());
  afterEach(() => {
    cleanup();
    vi.useRealTimers();
  });

  function setup() {
    const auth = makeAuth();
    const view = renderHook(() =>
      usePhoneLogin({ auth, enabled: true, onCodeSent: vi.fn(), onDone: vi.fn(), now: () => Date.now() }),
    );
    return { auth, ...view };
  }

  it('+886 with and without the leading 0 share one countdown; an invalid number has none', async () => {
    const { auth, result } = setup();
    act(() => result.current.setAreaCode('+886'));
    act(() => result.current.setPhoneNumber('0912345678'));
    await act(() => result.current.submitPhone());
    expect(auth.sendOtp).toHaveBeenCalledWith('0912345678', '886');
    expect(result.current.step).toBe('otp');
    act(() => result.current.backToPhone());
    act(() => result.current.setPhoneNumber('912345678'));
    expect(result.current.sendCooldown).toBe(60);
    await act(() => result.current.submitPhone());
    expect(auth.sendOtp).toHaveBeenCalledTimes(1);
    act(() => result.current.setPhoneNumber('812345678'));
    expect(result.current.sendCooldown).toBe(0);
    act(() => result.current.setPhoneNumber('0912345679'));
    expect(result.current.sendCooldown).toBe(0);
  });

  it('a second press while a send runs is ignored', async () => {
    const { auth, result } = setup();
    act(() => result.current.setPhoneNumber('4155550123'));
    await act(async () => {
      void result.current.submitPhone();
      void result.current.submitPhone();
    });
    expect(auth.sendOtp).toHaveBeenCalledTimes(1);
    expect(auth.sendOtp).toHaveBeenCalledWith('4155550123', '1');
  });
});
