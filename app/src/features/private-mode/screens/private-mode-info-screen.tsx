import { isOverseas } from '@lurq/core';
import { useNavigate } from 'react-router';
import { PRIVATE_MODE_HELP_TOPICS } from '../private-mode-texts';
import { useI18n } from '../../../ui/i18n/i18n';
import { goBackOr } from '../../../ui/navigation/go-back';
import { MeCard, MeSubpageHeader } from '../../../ui/primitives/settings-kit';
import { color } from '../../../ui/tokens/color';
import { fontSize, weight } from '../../../ui/tokens/tokens';

/** "/settings/private-mode": what private mode does, as questions and answers. */
export default function PrivateModeInfoScreen() {
  const { t } = useI18n();
  const navigate = useNavigate();
  const topics = PRIVATE_MODE_HELP_TOPICS.filter((topic) => topic !== 'social' || !isOverseas());
  return (
    <main style={{ position: 'absolute', inset: 0, overflowY: 'auto', background: color.bgApp }}>
      <MeSubpageHeader title={t('privateMode.helpTitle')} onBack={() => goBackOr(navigate, '/settings/features')} />
      <div style={{ padding: '0 16px 32px', display: 'flex', flexDirection: 'column', gap: 12 }}>
        {topics.map((topic) => (
          <MeCard key={topic}>
            <section style={{ padding: 16 }}>
              <h2 style={{ margin: 0, fontSize: fontSize.base, fontWeight: weight.bold, color: color.textPrimary }}>
                {t(`privateMode.help.${topic}Title`)}
              </h2>
              <p style={{ margin: '6px 0 0', fontSize: fontSize.sm, color: color.textBody, lineHeight: 1.5 }}>
                {t(`privateMode.help.${topic}Body`)}
              </p>
            </section>
          </MeCard>
        ))}
      </div>
    </main>
  );
}
