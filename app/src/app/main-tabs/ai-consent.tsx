import { useEffect, useState } from 'react';
import { useBootPopupFloor } from './boot-popup-store';
import { appSources } from '../layout/app-sources';
import { kvStorage } from '../../ui/storage/kv-storage';
import { Button } from '../../ui/primitives/button';
import { color } from '../../ui/tokens/color';
import { fontSize, weight } from '../../ui/tokens/tokens';
import { tr } from '../../ui/translate';

export type AiConsentStatus = 'checking' | 'granted' | 'required';

export function aiConsentStorageKey(userNo: string | null): string {
  return `@ai_consent_v1:${userNo ?? 'anon'}`;
}

/** The AI chat consent; once shown it stays until accepted. */
export function AiConsentProvider() {
  const enabled = appSources().useAiConsentEnabled();
  const userNo = appSources().useUserNo();
  const [state, setState] = useState<{ user: string | null; status: AiConsentStatus }>({
    user: userNo,
    status: 'checking',
  });
  const status = state.user === userNo ? state.status : 'checking';

  useEffect(() => {
    let live = true;
    kvStorage
      .getItem(aiConsentStorageKey(userNo))
      .then((value) => live && setState({ user: userNo, status: value === 'granted' ? 'granted' : 'required' }))
      .catch(() => live && setState({ user: userNo, status: 'required' }));
    return () => {
      live = false;
    };
  }, [userNo]);

  const allowed = useBootPopupFloor('ai-consent', 80, enabled && status === 'required');
  if (!allowed) return null;

  const accept = () => {
    setState({ user: userNo, status: 'granted' });
    kvStorage
      .setItem(aiConsentStorageKey(userNo), 'granted')
      .catch(() => setState({ user: userNo, status: 'required' }));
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
        aria-label={tr('aiConsent.title')}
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
          {tr('aiConsent.title')}
        </div>
        <div style={{ fontSize: fontSize.sm, color: color.textBody, marginTop: 10, whiteSpace: 'pre-wrap' }}>
          {tr('aiConsent.body')}
        </div>
        <div style={{ display: 'flex', gap: 10, marginTop: 20 }}>
          <Button
            title={tr('aiConsent.decline')}
            variant="secondary"
            style={{ flex: 1, height: 44, borderRadius: 16, padding: '0 10px', fontSize: 14 }}
          />
          <Button
            title={tr('aiConsent.accept')}
            onPress={accept}
            style={{ flex: 1, height: 44, borderRadius: 16, padding: '0 10px', fontSize: 14 }}
          />
        </div>
      </div>
    </div>
  );
}
