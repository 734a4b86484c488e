import { useI18n } from '../../../ui/i18n/i18n';
import { Button } from '../../../ui/primitives/button';
import { color } from '../../../ui/tokens/color';
import { palette } from '../../../ui/tokens/palette';
import { fontSize, radius, weight } from '../../../ui/tokens/tokens';

/** In place of the about section on the own page while the card has no about text and no tags. */
export function ProfileEmptyGuide({ unseen, onOpen }: { unseen: boolean; onOpen: () => void }) {
  const { t } = useI18n();
  const steps = [t('card.about.title'), t('card.empty.stepTags')];
  return (
    <section
      aria-label={t('card.empty.title')}
      style={{ background: color.bgSurface, borderRadius: radius.lg, padding: 16, display: 'grid', gap: 12 }}
    >
      <div>
        <div style={{ fontSize: fontSize.md, fontWeight: weight.bold, color: color.textPrimary }}>
          {t('card.empty.title')}
        </div>
        <div style={{ fontSize: fontSize.sm, color: color.textSecondary, marginTop: 4 }}>
          {t('card.empty.subtitle')}
        </div>
      </div>
      {steps.map((step, index) => (
        <button
          key={step}
          type="button"
          onClick={onOpen}
          style={{
            display: 'flex',
            alignItems: 'center',
            gap: 10,
            border: 'none',
            background: color.bgSubtle,
            borderRadius: radius.md,
            padding: '10px 12px',
            cursor: 'pointer',
            color: color.textPrimary,
            fontSize: fontSize.base,
          }}
        >
          <span
            style={{
              width: 22,
              height: 22,
              borderRadius: 11,
              background: color.accentSoft,
              color: color.accentText,
              fontSize: fontSize.xs,
              fontWeight: weight.bold,
              display: 'inline-flex',
              alignItems: 'center',
              justifyContent: 'center',
            }}
          >
            {index + 1}
          </span>
          <span style={{ flex: 1, textAlign: 'left' }}>{step}</span>
          <span style={{ color: color.accentText, fontSize: fontSize.sm }}>{t('card.empty.go')}</span>
        </button>
      ))}
      <span style={{ position: 'relative' }}>
        <Button title={t('card.empty.cta')} onPress={onOpen} fullWidth />
        {unseen ? <Dot style={{ position: 'absolute', top: 6, right: 10 }} /> : null}
      </span>
    </section>
  );
}

/** The small red mark of something new. */
export function Dot({ style }: { style?: React.CSSProperties }) {
  return (
    <span
      aria-hidden
      data-testid="new-dot"
      style={{
        width: 8,
        height: 8,
        borderRadius: 4,
        background: palette.strawberry[500],
        display: 'inline-block',
        ...style,
      }}
    />
  );
}
