import { useEffect, useRef } from 'react';
import { ErrorText, StepFrame } from './step-frame';
import { useLatest } from '../../../ui/hooks/use-latest';
import { Button } from '../../../ui/primitives/button';
import { CellsInput } from '../../../ui/primitives/cells-input';
import { PressableScale } from '../../../ui/primitives/pressable-scale';
import { color } from '../../../ui/tokens/color';
import { fontSize } from '../../../ui/tokens/tokens';
import { OTP_LENGTH } from '../rules/otp-rules';
import { useI18n } from '../../../ui/i18n/i18n';

export interface OtpStepProps {
  /** The destination as shown: the address or the masked phone. */
  target: string;
  otp: string;
  onChangeOtp(otp: string): void;
  busy: boolean;
  error: string | null;
  rejectedOtp: string | null;
  cooldown: number;
  onSubmit(): void;
  onResend(): void;
  onBack(): void;
}

export function OtpStep(props: OtpStepProps) {
  const { target, otp, onChangeOtp, busy, error, rejectedOtp, cooldown, onSubmit, onResend, onBack } = props;
  const { t } = useI18n();
  // one automatic submit per complete code; it arms again once the code gets shorter
  const armed = useRef(true);
  const submitRef = useLatest(onSubmit);

  useEffect(() => {
    if (otp.length < OTP_LENGTH) {
      armed.current = true;
      return;
    }
    if (armed.current && !busy) {
      armed.current = false;
      submitRef.current();
    }
  }, [otp, busy, submitRef]);

  const complete = otp.length === OTP_LENGTH;
  const canSubmit = complete && otp !== rejectedOtp;
  const resendDisabled = busy || cooldown > 0;

  return (
    <StepFrame title={t('login.otpTitle')} onBack={onBack}>
      <p style={{ margin: 0, fontSize: fontSize.sm, color: color.textSecondary }}>
        {t('login.otpSentTo', { target: '' })}
        <strong style={{ color: color.textPrimary }}>{target}</strong>
      </p>
      <div
        onKeyDown={(event) => {
          if (event.key === 'Enter' && !event.nativeEvent.isComposing && canSubmit && !busy) onSubmit();
        }}
      >
        <CellsInput
          value={otp}
          onChange={onChangeOtp}
          length={OTP_LENGTH}
          variant="otp"
          autoFocus
          label={t('login.otpLabel')}
        />
      </div>
      <ErrorText text={error} />
      <Button title={t('login.otpSubmit')} onPress={onSubmit} disabled={!canSubmit} busy={busy} fullWidth size="lg" />
      <PressableScale
        onPress={onResend}
        disabled={resendDisabled}
        style={{
          alignSelf: 'center',
          fontSize: fontSize.sm,
          color: resendDisabled ? color.textTertiary : color.textLink,
        }}
      >
        {cooldown > 0 ? t('login.otpResend', { seconds: cooldown }) : t('login.otpResendReady')}
      </PressableScale>
    </StepFrame>
  );
}
