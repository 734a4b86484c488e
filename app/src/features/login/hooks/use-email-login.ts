import { useCallback, useRef, useState } from 'react';
import { cooldownKey } from './cooldown-key';
import { useOtpDeadline } from './use-otp-deadline';
import type { LoginAuthOps } from '../api/login-auth';
import { isEmailValid, normalizeEmail } from '../rules/email-rules';
import { destinationRetrySeconds, isCodeRejection, loginErrorText, OTP_RESEND_SECONDS } from '../rules/otp-rules';

export interface EmailLoginOptions {
  auth: LoginAuthOps;
  /** Whether the screen shows an e-mail step; the countdown ticks only then. */
  enabled: boolean;
  onCodeSent(): void;
  onDone(): void;
  now?: () => number;
}

export interface EmailLogin {
  email: string;
  setEmail(email: string): void;
  otp: string;
  setOtp(otp: string): void;
  busy: boolean;
  error: string | null;
  rejectedOtp: string | null;
  sendCooldown: number;
  submitEmail(): Promise<void>;
  submitOtp(): Promise<void>;
  /** Forgets the error, the refused code and the typed code. */
  clearCode(): void;
}

export function useEmailLogin({ auth, enabled, onCodeSent, onDone, now }: EmailLoginOptions): EmailLogin {
  const [email, setEmail] = useState('');
  const [otp, setOtp] = useState('');
  const [busy, setBusy] = useState(false);
  const [error, setError] = useState<string | null>(null);
  const [rejectedOtp, setRejectedOtp] = useState<string | null>(null);
  const key = cooldownKey(isEmailValid(email) ? normalizeEmail(email) : null);
  const { seconds: sendCooldown, start: startCooldown } = useOtpDeadline(key, enabled, now);

  // state lags a render behind; these refs stop a second press in the same turn
  const busyRef = useRef(false);
  const sendingRef = useRef(false);
  const latest = useRef({ email, otp, rejectedOtp, key, cooldown: sendCooldown, onCodeSent, onDone });
  latest.current = { email, otp, rejectedOtp, key, cooldown: sendCooldown, onCodeSent, onDone };

  const submitEmail = useCallback(async () => {
    const { email: typed, key: sentKey, cooldown } = latest.current;
    if (busyRef.current || sendingRef.current || cooldown > 0) return;
    if (!isEmailValid(typed)) return;
    sendingRef.current = true;
    busyRef.current = true;
    setError(null);
    setBusy(true);
    try {
      await auth.sendEmailOtp(normalizeEmail(typed));
      startCooldown(OTP_RESEND_SECONDS, sentKey);
      setRejectedOtp(null);
      latest.current.onCodeSent();
    } catch (failure) {
      const wait = destinationRetrySeconds(failure);
      if (wait > 0) startCooldown(wait, sentKey);
      setError(loginErrorText(failure));
    } finally {
      sendingRef.current = false;
      busyRef.current = false;
      setBusy(false);
    }
  }, [auth, startCooldown]);

  const submitOtp = useCallback(async () => {
    const { email: typed, otp: code, rejectedOtp: refused } = latest.current;
    if (busyRef.current || code === refused) return;
    busyRef.current = true;
    setError(null);
    setBusy(true);
    try {
      await auth.verifyEmailOtp(normalizeEmail(typed), code);
      latest.current.onDone();
    } catch (failure) {
      if (isCodeRejection(failure)) setRejectedOtp(code);
      setError(loginErrorText(failure));
    } finally {
      busyRef.current = false;
      setBusy(false);
    }
  }, [auth]);

  const changeOtp = useCallback((next: string) => {
    setOtp(next);
    setError(null);
  }, []);

  const clearCode = useCallback(() => {
    setError(null);
    setRejectedOtp(null);
    setOtp('');
  }, []);

  return {
    email,
    setEmail,
    otp,
    setOtp: changeOtp,
    busy,
    error,
    rejectedOtp,
    sendCooldown,
    submitEmail,
    submitOtp,
    clearCode,
  };
}
