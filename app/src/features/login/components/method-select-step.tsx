import { LoginScene } from './login-scene';
import { ErrorText, LOGIN_COLUMN_MAX_WIDTH } from './step-frame';
import { Button } from '../../../ui/primitives/button';
import { PressableScale } from '../../../ui/primitives/pressable-scale';
import { color } from '../../../ui/tokens/color';
import { fontSize } from '../../../ui/tokens/tokens';
import { useI18n } from '../../../ui/i18n/i18n';

export type LegalPage = 'terms' | 'privacy';

export interface MethodSelectStepProps {
  busy: boolean;
  googleBusy: boolean;
  googleAvailable: boolean;
  /** Inside the shell a missing Google pill is explained. */
  showGoogleUnavailable: boolean;
  error: string | null;
  onEmail(): void;
  onGoogle(): void;
  onPhone(): void;
  onOpenLegal(page: LegalPage): void;
  onWordmarkLongPress?: () => void;
}

function LegalLink({ text, onPress, disabled }: { text: string; onPress: () => void; disabled: boolean }) {
  return (
    <PressableScale
      onPress={onPress}
      disabled={disabled}
      style={{ color: color.textLink, textDecoration: 'underline' }}
    >
      {text}
    </PressableScale>
  );
}

export function MethodSelectStep(props: MethodSelectStepProps) {
  const { busy, googleBusy, googleAvailable, showGoogleUnavailable, error } = props;
  const { t } = useI18n();
  const unavailableNote = t('login.desktopGoogleUnavailable');
  const noteShown = showGoogleUnavailable && !googleAvailable;
  return (
    <div style={{ position: 'absolute', inset: 0 }}>
      <LoginScene onWordmarkLongPress={props.onWordmarkLongPress} />
      <div
        style={{
          position: 'absolute',
          left: 0,
          right: 0,
          bottom: 0,
          display: 'flex',
          justifyContent: 'center',
          padding: '0 20px 28px',
        }}
      >
        <div
          style={{ width: '100%', maxWidth: LOGIN_COLUMN_MAX_WIDTH, display: 'flex', flexDirection: 'column', gap: 12 }}
        >
          <Button title={t('login.method.email')} onPress={props.onEmail} disabled={busy} fullWidth size="lg" />
          {googleAvailable ? (
            <Button
              title={t('login.method.google')}
              onPress={props.onGoogle}
              disabled={busy}
              busy={googleBusy}
              variant="secondary"
              fullWidth
              size="lg"
            />
          ) : null}
          {noteShown ? (
            <p style={{ margin: 0, fontSize: fontSize.sm, color: color.textSecondary, textAlign: 'center' }}>
              {unavailableNote}
            </p>
          ) : null}
          {/* the note already says what a "not configured" refusal would repeat */}
          <ErrorText text={noteShown && error === unavailableNote ? null : error} />
          <PressableScale
            onPress={props.onPhone}
            disabled={busy}
            style={{ alignSelf: 'center', color: color.textLink }}
          >
            {t('login.method.phone')}
          </PressableScale>
          <p style={{ margin: 0, fontSize: fontSize.xs, color: color.textTertiary, textAlign: 'center' }}>
            {t('login.legalImplicitPrefix')}
            <LegalLink
              text={t('login.legalImplicitTerms')}
              onPress={() => props.onOpenLegal('terms')}
              disabled={busy}
            />
            {t('login.legalImplicitAnd')}
            <LegalLink
              text={t('login.legalImplicitPrivacy')}
              onPress={() => props.onOpenLegal('privacy')}
              disabled={busy}
            />
          </p>
        </div>
      </div>
    </div>
  );
}
