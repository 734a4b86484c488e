import { useEffect, useRef } from 'react';
import { useAlertDialogStore, type AlertButton } from './alert-store';
import { claimEsc, releaseEsc } from '../esc/esc-claims';
import { color } from '../tokens/color';
import { fontSize, radius, weight } from '../tokens/tokens';
import { useI18n } from '../i18n/i18n';

function buttonColor(button: AlertButton): string {
  if (button.style === 'destructive') return color.danger;
  if (button.style === 'cancel') return color.textSecondary;
  return color.accentText;
}

/** Host of the alert dialog: only a button closes it; it holds an Escape claim while shown. */
export function AlertDialog() {
  const request = useAlertDialogStore((s) => s.request);
  const { t } = useI18n();
  const firstButton = useRef<HTMLButtonElement>(null);
  const shown = request !== null;
  useEffect(() => {
    if (!shown) return undefined;
    claimEsc();
    const previous = document.activeElement as HTMLElement | null;
    firstButton.current?.focus();
    return () => {
      releaseEsc();
      previous?.focus?.();
    };
  }, [shown]);
  if (!request) return null;
  const buttons: AlertButton[] = request.buttons.length ? request.buttons : [{ text: t('common.ok') }];
  const heading = request.title || request.message || '';
  const press = (button: AlertButton) => {
    useAlertDialogStore.getState().dismiss();
    button.onPress?.();
  };
  return (
    <div
      style={{
        position: 'fixed',
        inset: 0,
        background: color.overlayAlert,
        display: 'flex',
        alignItems: 'center',
        justifyContent: 'center',
        zIndex: 1500,
      }}
    >
      <div
        role="alertdialog"
        aria-modal="true"
        aria-label={heading}
        style={{
          width: 'calc(100% - 48px)',
          maxWidth: 340,
          background: color.bgElevated,
          borderRadius: radius.lg,
          padding: 20,
          boxSizing: 'border-box',
        }}
      >
        <div
          style={{ fontSize: fontSize.md, fontWeight: weight.bold, color: color.textPrimary, whiteSpace: 'pre-wrap' }}
        >
          {heading}
        </div>
        {request.title && request.message ? (
          <div style={{ fontSize: fontSize.sm, color: color.textBody, marginTop: 8, whiteSpace: 'pre-wrap' }}>
            {request.message}
          </div>
        ) : null}
        <div style={{ display: 'flex', gap: 8, marginTop: 18 }}>
          {buttons.map((button, index) => (
            <button
              key={`${index}-${button.text}`}
              ref={index === 0 ? firstButton : undefined}
              type="button"
              onClick={() => press(button)}
              style={{
                flex: 1,
                height: 40,
                border: 'none',
                borderRadius: radius.md,
                background: color.bgSubtle,
                color: buttonColor(button),
                fontSize: fontSize.base,
                fontWeight: button.style === 'cancel' ? weight.medium : weight.bold,
                cursor: 'pointer',
              }}
            >
              {button.text}
            </button>
          ))}
        </div>
      </div>
    </div>
  );
}
