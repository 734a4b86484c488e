import { ErrorText, StepFrame } from './step-frame';
import { useDelayedFocus } from './use-delayed-focus';
import { Button } from '../../../ui/primitives/button';
import { Input } from '../../../ui/primitives/input';
import { isEmailValid } from '../rules/email-rules';
import { useI18n } from '../../../ui/i18n/i18n';

export interface EmailInputStepProps {
  email: string;
  onChangeEmail(email: string): void;
  busy: boolean;
  error: string | null;
  cooldown: number;
  onContinue(): void;
  onBack(): void;
}

export function EmailInputStep({
  email,
  onChangeEmail,
  busy,
  error,
  cooldown,
  onContinue,
  onBack,
}: EmailInputStepProps) {
  const field = useDelayedFocus();
  const { t } = useI18n();
  const ready = isEmailValid(email) && cooldown === 0;
  return (
    <StepFrame title={t('login.emailTitle')} onBack={onBack}>
      <div ref={field}>
        <Input
          type="email"
          autoComplete="email"
          value={email}
          onChangeText={onChangeEmail}
          placeholder={t('login.emailPlaceholder')}
          aria-label={t('login.emailPlaceholder')}
          onKeyDown={(event) => {
            if (event.key === 'Enter' && !event.nativeEvent.isComposing && ready && !busy) onContinue();
          }}
        />
      </div>
      <ErrorText text={error} />
      <Button
        title={cooldown > 0 ? t('login.otpResend', { seconds: cooldown }) : t('login.continue')}
        onPress={onContinue}
        disabled={!ready}
        busy={busy}
        fullWidth
        size="lg"
      />
    </StepFrame>
  );
}
