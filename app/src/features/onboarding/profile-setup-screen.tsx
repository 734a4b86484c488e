import { useI18n } from '../../ui/i18n/i18n';
import { color } from '../../ui/tokens/color';
import { fontSize, weight } from '../../ui/tokens/tokens';

/** TODO: the profile setup form (name and look) replaces this heading when the profiles work lands. */
export default function ProfileSetupScreen() {
  const { t } = useI18n();
  return (
    <main style={{ position: 'absolute', inset: 0, background: color.bgApp, padding: 24 }}>
      <h1 style={{ fontSize: fontSize.lg, fontWeight: weight.bold, color: color.textPrimary }}>
        {t('profile.setup.title')}
      </h1>
    </main>
  );
}
