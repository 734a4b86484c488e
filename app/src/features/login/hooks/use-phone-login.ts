import { getDefaultLoginAreaCode } from '@lurq/core';
import { useCallback, useRef, useState } from 'react';
import { cooldownKey } from './cooldown-key';
import { useOtpDeadline } from './use-otp-deadline';
import type { LoginAuthOps } from '../api/login-auth';
import { destinationRetrySeconds, isCodeRejection, loginErrorText, OTP_RESEND_SECONDS } from '../rules/otp-rules';
import { isPhoneNumberValid, normalizeAreaCode, phoneDestination, sanitizePhoneInput } from '../rules/phone-rules';

export type PhoneLoginStep = 'phone' | 'otp';

export interface PhoneLoginOptions {
  auth: LoginAuthOps;
  enabled: boolean;
  onDone(): void;
  now?: () => number;
}

export interface PhoneLogin {
  step: PhoneLoginStep;
  phoneNumber: string;
  /** Takes the typed text; keeps digits only, cut to the area code's maximum. */
  setPhoneNumber(text: string): void;
  areaCode: string;
  /** Normalises the dial code and cuts the number to the new maximum. */
  setAreaCode(areaCode: string): void;
  otp: string;
  setOtp(otp: string): void;
  busy: boolean;
  error: string | null;
  rejectedOtp: string | null;
  sendCooldown: number;
  submitPhone(): Promise<void>;
  submitOtp(): Promise<void>;
  clearCode(): void;
  /** Back to the number entry, forgetting the typed code. */
  backToPhone(): void;
}

export function usePhoneLogin({ auth, enabled, onDone, now }: PhoneLoginOptions): PhoneLogin {
  const [step, setStep] = useState<PhoneLoginStep>('phone');
  const [phoneNumber, setNumber] = useState('');
  const [areaCode, setArea] = useState(getDefaultLoginAreaCode);
  const [otp, setOtp] = useState('');
  const [busy, setBusy] = useState(false);
  const [error, setError] = useState<string | null>(null);
  const [rejectedOtp, setRejectedOtp] = useState<string | null>(null);
  const key = cooldownKey(phoneDestination(phoneNumber, areaCode));
  const { seconds: sendCooldown, start: startCooldown } = useOtpDeadline(key, enabled, now);

  const busyRef = useRef(false);
  const sendingRef = useRef(false);
  const latest = useRef({ phoneNumber, areaCode, otp, rejectedOtp, key, cooldown: sendCooldown, onDone });
  latest.current = { phoneNumber, areaCode, otp, rejectedOtp, key, cooldown: sendCooldown, onDone };

  const submitPhone = useCallback(async () => {
    const { phoneNumber: number, areaCode: code, key: sentKey, cooldown } = latest.current;
    if (busyRef.current || sendingRef.current || cooldown > 0) return;
    if (!isPhoneNumberValid(number, code)) return;
    sendingRef.current = true;
    busyRef.current = true;
    setError(null);
    setBusy(true);
    try {
      await auth.sendOtp(number, code);
      startCooldown(OTP_RESEND_SECONDS, sentKey);
      setRejectedOtp(null);
      setStep('otp');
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
    const { phoneNumber: number, areaCode: code, otp: typed, rejectedOtp: refused } = latest.current;
    if (busyRef.current || typed === refused) return;
    busyRef.current = true;
    setError(null);
    setBusy(true);
    try {
      await auth.verifyOtp(number, typed, code);
      latest.current.onDone();
    } catch (failure) {
      if (isCodeRejection(failure)) setRejectedOtp(typed);
      setError(loginErrorText(failure));
    } finally {
      busyRef.current = false;
      setBusy(false);
    }
  }, [auth]);

  const setPhoneNumber = useCallback((text: string) => {
    setNumber(sanitizePhoneInput(text, latest.current.areaCode));
  }, []);

  const setAreaCode = useCallback((next: string) => {
    const code = normalizeAreaCode(next);
    setArea(code);
    setNumber((number) => sanitizePhoneInput(number, code));
  }, []);

  const changeOtp = useCallback((next: string) => {
    setOtp(next);
    setError(null);
  }, []);

  const clearCode = useCallback(() => {
    setError(null);
    setRejectedOtp(null);
    setOtp('');
  }, []);

  const backToPhone = useCallback(() => {
    setStep('phone');
    setOtp('');
  }, []);

  return {
    step,
    phoneNumber,
    setPhoneNumber,
    areaCode,
    setAreaCode,
    otp,
    setOtp: changeOtp,
    busy,
    error,
    rejectedOtp,
    sendCooldown,
    submitPhone,
    submitOtp,
    clearCode,
    backToPhone,
  };
}
