import { openLegalUrl, type LegalKind } from '@lurq/core';
import { useState } from 'react';
import { useConsentStore } from './consent-store';
import { useCore } from '../feature-api/app-services';
import { useI18n } from '../../ui/i18n/i18n';
import { Button } from '../../ui/primitives/button';
import { color } from '../../ui/tokens/color';
import { palette } from '../../ui/tokens/palette';
import { fontSize, weight } from '../../ui/tokens/tokens';

const AGREEMENTS: ReadonlyArray<{ kind: LegalKind; key: string }> = [
  { kind: 'terms', key: 'privacy.consent.agreement.terms' },
  { kind: 'privacy', key: 'privacy.consent.agreement.privacy' },
];

/** Chinese joins the two agreement links with "、" and ends with "。"; English and Korean with ", and " and ".". */
export function agreementPunctuation(locale: string): { join: string; end: string } {
  return locale.startsWith('zh') ? { join: '、', end: '。' } : { join: ', and ', end: '.' };
}

function LegalLink({ kind, textKey }: { kind: LegalKind; textKey: string }) {
  const { shell } = useCore();
  const { t } = useI18n();
  return (
    <button
      type="button"
      onClick={() => openLegalUrl(shell, kind)}
      style={{
        background: 'none',
        border: 'none',
        padding: 0,
        color: color.textLink,
        font: 'inherit',
        cursor: 'pointer',
      }}
    >
      {t(textKey)}
    </button>
  );
}

const card: React.CSSProperties = {
  width: 340,
  maxWidth: 'calc(100% - 32px)',
  background: palette.honey[50],
  border: `2px solid ${palette.ink[900]}`,
  borderRadius: 4,
  padding: 20,
  color: palette.ink[900],
};

/** The privacy agreement asked before start; this edition starts with consent granted, so it never shows. */
export function PrivacyConsentModal() {
  const [checked, setChecked] = useState<Record<string, boolean>>({});
  const [second, setSecond] = useState(false);
  const { accept: acceptWith, decline } = useConsentStore.getState();
  const { storage } = useCore();
  const { t, locale } = useI18n();
  const accept = () => acceptWith(storage);
  const allChecked = AGREEMENTS.every((a) => checked[a.kind]);
  const punctuation = agreementPunctuation(locale);
  return (
    <div
      style={{
        position: 'fixed',
        inset: 0,
        background: 'rgba(0,0,0,0.45)',
        display: 'flex',
        alignItems: 'center',
        justifyContent: 'center',
      }}
    >
      {second ? (
        <div role="dialog" aria-modal="true" style={card}>
          <div style={{ fontSize: fontSize.md, fontWeight: weight.bold }}>{t('privacy.consent.title')}</div>
          <p style={{ fontSize: fontSize.sm }}>
            {t('privacy.consent.secondaryIntro')}
            <LegalLink kind="terms" textKey="privacy.consent.agreement.terms" />
            {punctuation.join}
            <LegalLink kind="privacy" textKey="privacy.consent.agreement.privacy" />
            {punctuation.end}
          </p>
          <div style={{ display: 'flex', gap: 8 }}>
            <Button
              title={t('privacy.consent.decline')}
              variant="secondary"
              onPress={() => setSecond(false)}
              style={{ flex: 1 }}
            />
            <Button title={t('privacy.consent.secondaryAccept')} onPress={() => void accept()} style={{ flex: 1 }} />
          </div>
        </div>
      ) : (
        <div role="dialog" aria-modal="true" style={card}>
          <div style={{ fontSize: fontSize.md, fontWeight: weight.bold }}>{t('privacy.consent.title')}</div>
          <p style={{ fontSize: fontSize.sm }}>{t('privacy.consent.intro')}</p>
          {AGREEMENTS.map((a) => (
            <label
              key={a.kind}
              style={{ display: 'flex', gap: 8, alignItems: 'center', fontSize: fontSize.sm, marginBottom: 8 }}
            >
              <input
                type="checkbox"
                checked={Boolean(checked[a.kind])}
                onChange={(e) => setChecked({ ...checked, [a.kind]: e.target.checked })}
              />
              <LegalLink kind={a.kind} textKey={a.key} />
            </label>
          ))}
          <label style={{ display: 'flex', gap: 8, alignItems: 'center', fontSize: fontSize.sm, marginBottom: 12 }}>
            <input
              type="checkbox"
              checked={allChecked}
              onChange={(e) => setChecked({ terms: e.target.checked, privacy: e.target.checked })}
            />
            {t('privacy.consent.agreeAll')}
          </label>
          <div style={{ display: 'flex', gap: 8 }}>
            <Button title={t('privacy.consent.decline')} variant="secondary" onPress={decline} style={{ flex: 1 }} />
            <Button
              title={t('privacy.consent.accept')}
              onPress={() => (allChecked ? void accept() : setSecond(true))}
              style={{ flex: 1 }}
            />
          </div>
        </div>
      )}
    </div>
  );
}
