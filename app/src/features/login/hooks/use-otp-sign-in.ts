import { useCallback, useRef, useState } from 'react';
import { useLatest } from '../../../ui/hooks/use-latest';
import { useOtpDeadline } from './use-otp-deadline';
import { destinationRetrySeconds, isCodeRejection, loginErrorText, OTP_RESEND_SECONDS } from '../rules/otp-rules';

export interface OtpSignIn {
  otp: string;
  /** Takes an edited code; the error shows only until the code changes. */
  setOtp(otp: string): void;
  busy: boolean;
  error: string | null;
  rejectedOtp: string | null;
  sendCooldown: number;
  /** Sends a code to the destination of `key`; ignored while busy, while sending or during its cooldown. */
  send(key: string | null, operation: () => Promise<unknown>, onSent: () => void): Promise<void>;
  /** Verifies the typed code; ignored while busy or while it is the code the server last refused. */
  verify(operation: (code: string) => Promise<unknown>, onDone: () => void): Promise<void>;
  /** Forgets the error, the refused code and the typed code. */
  clearCode(): void;
  /** Forgets the typed code only. */
  resetOtp(): void;
}

/** The code-sending and code-checking half that e-mail and phone sign-in share. */
export function useOtpSignIn(key: string | null, enabled: boolean, now?: () => number): OtpSignIn {
  const [otp, setOtpText] = useState('');
  const [busy, setBusy] = useState(false);
  const [error, setError] = useState<string | null>(null);
  const [rejectedOtp, setRejectedOtp] = useState<string | null>(null);
  const { seconds: sendCooldown, start: startCooldown } = useOtpDeadline(key, enabled, now);

  // state lags a render behind; these refs stop a second press in the same turn
  const busyRef = useRef(false);
  const sendingRef = useRef(false);
  const latest = useLatest({ otp, rejectedOtp, cooldown: sendCooldown });

  const send = useCallback(
    async (sentKey: string | null, operation: () => Promise<unknown>, onSent: () => void) => {
      if (busyRef.current || sendingRef.current || latest.current.cooldown > 0) return;
      sendingRef.current = true;
      busyRef.current = true;
      setError(null);
      setBusy(true);
      try {
        await operation();
        startCooldown(OTP_RESEND_SECONDS, sentKey);
        setRejectedOtp(null);
        onSent();
      } catch (failure) {
        const wait = destinationRetrySeconds(failure);
        if (wait > 0) startCooldown(wait, sentKey);
        setError(loginErrorText(failure));
      } finally {
        sendingRef.current = false;
        busyRef.current = false;
        setBusy(false);
      }
    },
    [startCooldown, latest],
  );

  const verify = useCallback(
    async (operation: (code: string) => Promise<unknown>, onDone: () => void) => {
      const { otp: code, rejectedOtp: refused } = latest.current;
      if (busyRef.current || code === refused) return;
      busyRef.current = true;
      setError(null);
      setBusy(true);
      try {
        await operation(code);
        onDone();
      } catch (failure) {
        if (isCodeRejection(failure)) setRejectedOtp(code);
        setError(loginErrorText(failure));
      } finally {
        busyRef.current = false;
        setBusy(false);
      }
    },
    [latest],
  );

  const setOtp = useCallback((next: string) => {
    setOtpText(next);
    setError(null);
  }, []);

  const clearCode = useCallback(() => {
    setError(null);
    setRejectedOtp(null);
    setOtpText('');
  }, []);

  const resetOtp = useCallback(() => setOtpText(''), []);

  return { otp, setOtp, busy, error, rejectedOtp, sendCooldown, send, verify, clearCode, resetOtp };
}
