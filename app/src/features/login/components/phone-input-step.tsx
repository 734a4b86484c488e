import { useState } from 'react';
import { CountryCodePickerModal } from './country-code-picker-modal';
import { PhoneNumberHint } from './phone-number-hint';
import { ErrorText, StepFrame } from './step-frame';
import { useDelayedFocus } from './use-delayed-focus';
import { Button } from '../../../ui/primitives/button';
import { Input } from '../../../ui/primitives/input';
import { PressableScale } from '../../../ui/primitives/pressable-scale';
import { color } from '../../../ui/tokens/color';
import { radius } from '../../../ui/tokens/tokens';
import { formatPhoneForDisplay, getPhoneInputMaxLength, isPhoneNumberValid } from '../rules/phone-rules';
import { useI18n } from '../../../ui/i18n/i18n';

/** The picker of the overseas entry step always names regions in English. */
export const PHONE_PICKER_LOCALE = 'en-US';

export interface PhoneInputStepProps {
  phoneNumber: string;
  onChangePhoneNumber(text: string): void;
  areaCode: string;
  onChangeAreaCode(dialCode: string): void;
  busy: boolean;
  error: string | null;
  cooldown: number;
  onContinue(): void;
  onBack(): void;
}

export function PhoneInputStep(props: PhoneInputStepProps) {
  const { phoneNumber, onChangePhoneNumber, areaCode, onChangeAreaCode, busy, error, cooldown, onContinue, onBack } =
    props;
  const [pickerOpen, setPickerOpen] = useState(false);
  const { t } = useI18n();
  const field = useDelayedFocus();
  const ready = isPhoneNumberValid(phoneNumber, areaCode) && cooldown === 0;
  return (
    <StepFrame title={t('login.phoneTitle')} onBack={onBack}>
      <div ref={field} style={{ display: 'flex', gap: 8 }}>
        <PressableScale
          onPress={() => setPickerOpen(true)}
          label={t('login.areaCodeLabel')}
          style={{
            minWidth: 72,
            height: 52,
            borderRadius: radius.md,
            border: `1.5px solid ${color.borderDefault}`,
            background: color.bgSurface,
            color: color.textPrimary,
          }}
        >
          {`+${areaCode}`}
        </PressableScale>
        <Input
          type="tel"
          inputMode="numeric"
          autoComplete="tel-national"
          value={formatPhoneForDisplay(phoneNumber, areaCode)}
          maxLength={getPhoneInputMaxLength(areaCode)}
          onChangeText={onChangePhoneNumber}
          placeholder={t('login.phonePlaceholder')}
          aria-label={t('login.phonePlaceholder')}
          onKeyDown={(event) => {
            if (event.key === 'Enter' && !event.nativeEvent.isComposing && ready && !busy) onContinue();
          }}
        />
      </div>
      <PhoneNumberHint phoneNumber={phoneNumber} areaCode={areaCode} />
      <ErrorText text={error} />
      <Button
        title={cooldown > 0 ? t('login.otpResend', { seconds: cooldown }) : t('login.continue')}
        onPress={onContinue}
        disabled={!ready}
        busy={busy}
        fullWidth
        size="lg"
      />
      <CountryCodePickerModal
        visible={pickerOpen}
        locale={PHONE_PICKER_LOCALE}
        selectedDialCode={areaCode}
        onSelect={(row) => {
          onChangeAreaCode(row.dialCode);
          setPickerOpen(false);
        }}
        onClose={() => setPickerOpen(false)}
      />
    </StepFrame>
  );
}
