import { useCallback, useState } from 'react';
import { useLatest } from '../../../ui/hooks/use-latest';
import { cooldownKey } from './cooldown-key';
import { useOtpSignIn } from './use-otp-sign-in';
import type { LoginAuthOps } from '../api/login-auth';
import { normalizeEmail } from '@lurq/core';
import { isEmailValid } from '../rules/email-rules';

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
  const key = cooldownKey(isEmailValid(email) ? normalizeEmail(email) : null);
  // the e-mail flow has no step back to the address, so the code is never reset from here
  const { send, verify, resetOtp: _resetOtp, ...code } = useOtpSignIn(key, enabled, now);
  const latest = useLatest({ email, key, onCodeSent, onDone });

  const submitEmail = useCallback(async () => {
    const { email: typed, key: sentKey } = latest.current;
    if (!isEmailValid(typed)) return;
    await send(
      sentKey,
      () => auth.sendEmailOtp(normalizeEmail(typed)),
      () => latest.current.onCodeSent(),
    );
  }, [auth, send, latest]);

  const submitOtp = useCallback(async () => {
    const typed = normalizeEmail(latest.current.email);
    await verify(
      (otp) => auth.verifyEmailOtp(typed, otp),
      () => latest.current.onDone(),
    );
  }, [auth, verify, latest]);

  return { email, setEmail, ...code, submitEmail, submitOtp };
}
