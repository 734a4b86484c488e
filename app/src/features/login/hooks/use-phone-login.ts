import { getDefaultLoginAreaCode } from '@lurq/core';
import { useCallback, useState } from 'react';
import { useLatest } from '../../../ui/hooks/use-latest';
import { cooldownKey } from './cooldown-key';
import { useOtpSignIn } from './use-otp-sign-in';
import type { LoginAuthOps } from '../api/login-auth';
import { isPhoneNumberValid, normalizeAreaCode, phoneDestination, sanitizePhoneInput } from '../rules/phone-rules';

export type PhoneLoginStep = 'phone' | 'otp';

export interface PhoneLoginOptions {
  auth: LoginAuthOps;
  enabled: boolean;
  onCodeSent(): void;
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

export function usePhoneLogin({ auth, enabled, onCodeSent, onDone, now }: PhoneLoginOptions): PhoneLogin {
  const [step, setStep] = useState<PhoneLoginStep>('phone');
  const [phoneNumber, setNumber] = useState('');
  const [areaCode, setArea] = useState(getDefaultLoginAreaCode);
  const key = cooldownKey(phoneDestination(phoneNumber, areaCode));
  const { send, verify, resetOtp, ...code } = useOtpSignIn(key, enabled, now);
  const latest = useLatest({ phoneNumber, areaCode, key, onCodeSent, onDone });

  const submitPhone = useCallback(async () => {
    const { phoneNumber: number, areaCode: dial, key: sentKey } = latest.current;
    if (!isPhoneNumberValid(number, dial)) return;
    await send(
      sentKey,
      () => auth.sendOtp(number, dial),
      () => {
        setStep('otp');
        latest.current.onCodeSent();
      },
    );
  }, [auth, send, latest]);

  const submitOtp = useCallback(async () => {
    const { phoneNumber: number, areaCode: dial } = latest.current;
    await verify(
      (otp) => auth.verifyOtp(number, otp, dial),
      () => latest.current.onDone(),
    );
  }, [auth, verify, latest]);

  const setPhoneNumber = useCallback(
    (text: string) => {
      setNumber(sanitizePhoneInput(text, latest.current.areaCode));
    },
    [latest],
  );

  const setAreaCode = useCallback((next: string) => {
    const dial = normalizeAreaCode(next);
    setArea(dial);
    setNumber((number) => sanitizePhoneInput(number, dial));
  }, []);

  const backToPhone = useCallback(() => {
    setStep('phone');
    resetOtp();
  }, [resetOtp]);

  return { step, phoneNumber, setPhoneNumber, areaCode, setAreaCode, ...code, submitPhone, submitOtp, backToPhone };
}
