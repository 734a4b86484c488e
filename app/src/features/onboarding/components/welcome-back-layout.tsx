import { textKeys } from '@lurq/core';
import { useI18n } from '../../../ui/i18n/i18n';
import { Button } from '../../../ui/primitives/button';
import { color } from '../../../ui/tokens/color';
import { fontFamily } from '../../../ui/tokens/font-family';
import { fontSize, radius, weight } from '../../../ui/tokens/tokens';

const POINTS = textKeys(
  'profile.welcomeBack.pointGlobal',
  'profile.welcomeBack.pointGroupNick',
  'profile.welcomeBack.pointSafe',
);

/** For a user who had islands before names and avatars became their own: what changed, then the setup. */
export function WelcomeBackLayout({ onStart }: { onStart: () => void }) {
  const { t } = useI18n();
  return (
    <main
      style={{
        position: 'absolute',
        inset: 0,
        background: color.bgApp,
        display: 'flex',
        flexDirection: 'column',
        alignItems: 'center',
        justifyContent: 'center',
        gap: 20,
        padding: 32,
      }}
    >
      <span style={{ fontFamily: fontFamily.pixel, fontSize: fontSize.sm, color: color.accentText, letterSpacing: 1 }}>
        {t('profile.welcomeBack.headline')}
      </span>
      <h1 style={{ margin: 0, fontSize: 28, fontWeight: weight.black, color: color.textPrimary, textAlign: 'center' }}>
        {t('profile.welcomeBack.title')}
      </h1>
      <p style={{ margin: 0, maxWidth: 360, color: color.textSecondary, fontSize: fontSize.base, textAlign: 'center' }}>
        {t('profile.welcomeBack.subtitle')}
      </p>
      <ul
        style={{
          margin: 0,
          padding: 16,
          listStyle: 'none',
          display: 'grid',
          gap: 12,
          maxWidth: 360,
          background: color.bgSurface,
          borderRadius: radius.lg,
        }}
      >
        {POINTS.map((key) => (
          <li key={key} style={{ display: 'flex', gap: 10, color: color.textBody, fontSize: fontSize.sm }}>
            <span aria-hidden style={{ color: color.accentText }}>
              ✦
            </span>
            <span>{t(key)}</span>
          </li>
        ))}
      </ul>
      <Button title={t('profile.welcomeBack.cta')} size="lg" variant="pixel" onPress={onStart} />
    </main>
  );
}
