import { isOverseas, normalizeEmail } from '@lurq/core';
import { useState } from 'react';
import { EmailInputStep } from './email-input-step';
import { MethodSelectStep, type LegalPage } from './method-select-step';
import { OtpStep } from './otp-step';
import { PhoneInputStep } from './phone-input-step';
import { useLatest } from '../../../ui/hooks/use-latest';
import { useReducedMotion } from '../../../ui/motion/use-reduced-motion';
import { useKeyboardOverlap } from '../../../ui/navigation/use-keyboard-overlap';
import { color } from '../../../ui/tokens/color';
import type { DesktopGoogle } from '../api/desktop-google';
import type { LoginAuthOps } from '../api/login-auth';
import { useEmailLogin } from '../hooks/use-email-login';
import { usePhoneLogin } from '../hooks/use-phone-login';
import { useSocialLogin } from '../hooks/use-social-login';
import { maskPhoneForDisplay } from '../rules/phone-rules';

export type LoginStep = 'method' | 'email-input' | 'phone-input' | 'otp';
export type LoginChannel = 'email' | 'phone';

export interface OverseasLoginScreenProps {
  /** Runs after a successful sign-in; the route replaces itself with the root. */
  onDone(): void;
  openLegalUrl(page: LegalPage): void;
  /** Opens the developer panel after a long press on the wordmark; absent when the tools are off. */
  onOpenDebug?: () => void;
  auth: LoginAuthOps;
  desktop: DesktopGoogle;
  inDesktopShell: boolean;
  overseas?: boolean;
  now?: () => number;
}

const STEP_SLIDE_MS = 260;
const SLIDE_KEYFRAMES =
  '@keyframes lurq-login-step-in{from{transform:translateX(24px);opacity:0}to{transform:none;opacity:1}}';

function dismissKeyboard(): void {
  const active = typeof document !== 'undefined' ? document.activeElement : null;
  if (active instanceof HTMLElement) active.blur();
}

export function OverseasLoginScreen(props: OverseasLoginScreenProps) {
  const { onDone, openLegalUrl, onOpenDebug, auth, desktop, inDesktopShell, now } = props;
  const overseas = props.overseas ?? isOverseas();
  const [step, setStep] = useState<LoginStep>('method');
  const [channel, setChannel] = useState<LoginChannel>('email');
  const shownStep = useLatest(step);
  const reduced = useReducedMotion();
  const keyboard = useKeyboardOverlap();

  const email = useEmailLogin({
    auth,
    enabled: step === 'email-input' || (step === 'otp' && channel === 'email'),
    onCodeSent: () => {
      setChannel('email');
      setStep('otp');
    },
    onDone,
    now,
  });
  const phone = usePhoneLogin({
    auth,
    enabled: step === 'phone-input' || (step === 'otp' && channel === 'phone'),
    // the code may arrive after the user went back to the method choice; stay there then
    onCodeSent: () => {
      if (shownStep.current !== 'phone-input') return;
      setChannel('phone');
      setStep('otp');
    },
    onDone,
    now,
  });
  const social = useSocialLogin({ auth, desktop, inDesktopShell, overseas, onDone });

  const busy = social.busy || email.busy || phone.busy;

  const backToMethod = () => {
    dismissKeyboard();
    setStep('method');
  };

  const backFromOtp = () => {
    if (channel === 'phone') {
      phone.backToPhone();
      setStep('phone-input');
    } else {
      email.clearCode();
      setStep('email-input');
    }
  };

  let content;
  switch (step) {
    case 'method':
      content = (
        <MethodSelectStep
          busy={busy}
          googleBusy={social.busy}
          googleAvailable={social.googleAvailable}
          showGoogleUnavailable={inDesktopShell}
          error={social.error}
          onEmail={() => {
            email.clearCode();
            setStep('email-input');
          }}
          onPhone={() => {
            phone.clearCode();
            setStep('phone-input');
          }}
          onGoogle={() => void social.startGoogle()}
          onOpenLegal={openLegalUrl}
          onWordmarkLongPress={onOpenDebug}
        />
      );
      break;
    case 'email-input':
      content = (
        <EmailInputStep
          email={email.email}
          onChangeEmail={email.setEmail}
          busy={email.busy}
          error={email.error}
          cooldown={email.sendCooldown}
          onContinue={() => void email.submitEmail()}
          onBack={backToMethod}
        />
      );
      break;
    case 'phone-input':
      content = (
        <PhoneInputStep
          phoneNumber={phone.phoneNumber}
          onChangePhoneNumber={phone.setPhoneNumber}
          areaCode={phone.areaCode}
          onChangeAreaCode={phone.setAreaCode}
          busy={phone.busy}
          error={phone.error}
          cooldown={phone.sendCooldown}
          onContinue={() => void phone.submitPhone()}
          onBack={backToMethod}
        />
      );
      break;
    case 'otp': {
      const hook = channel === 'email' ? email : phone;
      content = (
        <OtpStep
          target={
            channel === 'email' ? normalizeEmail(email.email) : maskPhoneForDisplay(phone.phoneNumber, phone.areaCode)
          }
          otp={hook.otp}
          onChangeOtp={hook.setOtp}
          busy={hook.busy}
          error={hook.error}
          rejectedOtp={hook.rejectedOtp}
          cooldown={hook.sendCooldown}
          onSubmit={() => void hook.submitOtp()}
          onResend={() => void (channel === 'email' ? email.submitEmail() : phone.submitPhone())}
          onBack={backFromOtp}
        />
      );
      break;
    }
  }

  return (
    <div style={{ position: 'absolute', inset: 0, overflow: 'hidden', background: color.bgApp }}>
      <style>{SLIDE_KEYFRAMES}</style>
      <div
        key={step}
        style={{
          position: 'absolute',
          inset: 0,
          paddingBottom: step === 'method' ? 0 : keyboard,
          animation: reduced ? undefined : `lurq-login-step-in ${STEP_SLIDE_MS}ms ease-out`,
        }}
      >
        {content}
      </div>
    </div>
  );
}
