import { readAiConsentEnabled } from '@lurq/core';
import { useEffect, useState } from 'react';
import { useBootPopupFloor } from './boot-popup-store';
import { useCore } from '../feature-api/app-services';
import { useLaunchSettings, useUserNo } from '../layout/session-hooks';
import { claimEsc, releaseEsc } from '../../ui/esc/esc-claims';
import { useI18n } from '../../ui/i18n/i18n';
import { Button } from '../../ui/primitives/button';
import { color } from '../../ui/tokens/color';
import { fontSize, weight } from '../../ui/tokens/tokens';

export type AiConsentStatus = 'checking' | 'granted' | 'required';

export function aiConsentStorageKey(userNo: string | null): string {
  return `@ai_consent_v1:${userNo ?? 'anon'}`;
}

/** The AI chat consent; once shown it stays until accepted. */
export function AiConsentProvider() {
  const { storage } = useCore();
  const { t } = useI18n();
  const enabled = readAiConsentEnabled(useLaunchSettings());
  const userNo = useUserNo();
  const [state, setState] = useState<{ user: string | null; status: AiConsentStatus }>({
    user: userNo,
    status: 'checking',
  });
  const status = state.user === userNo ? state.status : 'checking';

  useEffect(() => {
    let live = true;
    void storage.getItem(aiConsentStorageKey(userNo)).then((value) => {
      if (live) setState({ user: userNo, status: value === 'granted' ? 'granted' : 'required' });
    });
    return () => {
      live = false;
    };
  }, [storage, userNo]);

  const allowed = useBootPopupFloor('ai-consent', 80, enabled && status === 'required');
  // While shown it owns Escape: there is no leaving it but its own buttons.
  useEffect(() => {
    if (!allowed) return undefined;
    claimEsc();
    return releaseEsc;
  }, [allowed]);
  if (!allowed) return null;

  const accept = () => {
    setState({ user: userNo, status: 'granted' });
    void storage.setItem(aiConsentStorageKey(userNo), 'granted');
  };

  return (
    <div
      style={{
        position: 'fixed',
        inset: 0,
        background: 'rgba(0,0,0,0.45)',
        display: 'flex',
        alignItems: 'center',
        justifyContent: 'center',
        zIndex: 1400,
      }}
    >
      <div
        role="dialog"
        aria-modal="true"
        aria-label={t('aiConsent.title')}
        style={{
          width: 345,
          maxWidth: '100%',
          borderRadius: 24,
          border: `1px solid ${color.borderCard}`,
          background: color.bgElevated,
          padding: 24,
        }}
      >
        <div style={{ fontSize: fontSize.lg, fontWeight: weight.bold, color: color.textPrimary }}>
          {t('aiConsent.title')}
        </div>
        <div style={{ fontSize: fontSize.sm, color: color.textBody, marginTop: 10, whiteSpace: 'pre-wrap' }}>
          {t('aiConsent.body')}
        </div>
        <div style={{ display: 'flex', gap: 10, marginTop: 20 }}>
          <Button
            title={t('aiConsent.decline')}
            variant="secondary"
            style={{ flex: 1, height: 44, borderRadius: 16, padding: '0 10px', fontSize: 14 }}
          />
          <Button
            title={t('aiConsent.accept')}
            onPress={accept}
            style={{ flex: 1, height: 44, borderRadius: 16, padding: '0 10px', fontSize: 14 }}
          />
        </div>
      </div>
    </div>
  );
}
