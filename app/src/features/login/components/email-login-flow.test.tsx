import { ApiResponseError } from '@lurq/core';
import { act, cleanup, fireEvent, screen } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { makeAuth, renderLoginScreen } from './login-screen-harness';

const settle = () => act(async () => {});
const tick = (ms: number) => act(() => void vi.advanceTimersByTime(ms));
const button = (name: string) =>
  (screen.queryByLabelText(name) ?? screen.getByText(name)).closest('button') as HTMLButtonElement;
const alertText = () => document.querySelector('[role="alert"]')?.textContent ?? null;
const typeEmail = (text: string) =>
  fireEvent.change(screen.getByLabelText('Email address'), { target: { value: text } });
const typeCode = (code: string) => fireEvent.change(screen.getByLabelText('6-digit code'), { target: { value: code } });

async function sendCodeTo(email: string) {
  fireEvent.click(button('Continue with email'));
  typeEmail(email);
  fireEvent.click(button('Continue'));
  await settle();
}

describe('e-mail sign-in', { timeout: 15_000 }, () => {
  beforeEach(() => vi.useFakeTimers());
  afterEach(() => {
    cleanup();
    vi.useRealTimers();
  });

  it('sends to the trimmed lower-case address, then counts down per address', async () => {
    const { auth } = renderLoginScreen();
    await sendCodeTo('  Mia@Example.COM ');
    expect(auth.sendEmailOtp).toHaveBeenCalledWith('mia@example.com');
    expect(screen.getByText('mia@example.com')).toBeTruthy();
    expect(button('Resend in 60s').disabled).toBe(true);
    tick(1000);
    expect(button('Resend in 59s').disabled).toBe(true);

    fireEvent.click(button('Back'));
    expect(button('Resend in 59s').disabled).toBe(true);
    typeEmail('other@example.com');
    expect(button('Continue').disabled).toBe(false);
    typeEmail('MIA@example.com');
    expect(button('Resend in 59s').disabled).toBe(true);
    tick(59_000);
    expect(button('Continue').disabled).toBe(false);
  });

  it.each([
    [
      'a per-destination limit of 45 s counts down 45',
      { retryAfterSeconds: 45, limitScope: 'destination' },
      'Resend in 45s',
    ],
    ['a limit beyond 60 s starts nothing', { retryAfterSeconds: 120, limitScope: 'destination' }, 'Continue'],
    ['a limit of another scope starts nothing', { retryAfterSeconds: 45, limitScope: 'account' }, 'Continue'],
  ])('%s', async (_name, data, pill) => {
    const auth = makeAuth({
      sendEmailOtp: async () => {
        throw new ApiResponseError(429, 'Slow down', data, 429);
      },
    });
    renderLoginScreen({ auth });
    await sendCodeTo('mia@example.com');
    expect(alertText()).toBe('Slow down');
    expect(button(pill)).toBeTruthy();
    expect(screen.queryByLabelText('6-digit code')).toBeNull();
  });

  it('shows the fixed text when the send fails outside the backend', async () => {
    renderLoginScreen({ auth: makeAuth({ sendEmailOtp: async () => Promise.reject(new TypeError('fetch failed')) }) });
    await sendCodeTo('mia@example.com');
    expect(alertText()).toBe('Network error. Please try again.');
  });

  it('a refused code blocks submit until it changes; a new sixth digit submits once', async () => {
    const verify = vi.fn(async (_email: string, code: string) => {
      if (code === '123456') throw new ApiResponseError(400, 'Wrong code', null, 200);
    });
    const { auth, onDone } = renderLoginScreen({ auth: makeAuth({ verifyEmailOtp: verify }) });
    await sendCodeTo('mia@example.com');

    typeCode('123456');
    await settle();
    expect(auth.verifyEmailOtp).toHaveBeenCalledTimes(1);
    expect(auth.verifyEmailOtp).toHaveBeenLastCalledWith('mia@example.com', '123456');
    expect(alertText()).toBe('Wrong code');
    expect(button('Sign in').disabled).toBe(true);

    typeCode('12345');
    expect(alertText()).toBeNull();
    typeCode('123456');
    await settle();
    expect(auth.verifyEmailOtp).toHaveBeenCalledTimes(1);
    expect(button('Sign in').disabled).toBe(true);

    typeCode('12345');
    typeCode('123450');
    await settle();
    expect(auth.verifyEmailOtp).toHaveBeenCalledTimes(2);
    expect(auth.verifyEmailOtp).toHaveBeenLastCalledWith('mia@example.com', '123450');
    expect(onDone).toHaveBeenCalledTimes(1);
  });

  it('the resend link sends again to the same address once the countdown ends', async () => {
    const { auth } = renderLoginScreen();
    await sendCodeTo('mia@example.com');
    tick(60_000);
    fireEvent.click(button('Resend'));
    await settle();
    expect(auth.sendEmailOtp).toHaveBeenCalledTimes(2);
    expect(button('Resend in 60s').disabled).toBe(true);
  });
});
