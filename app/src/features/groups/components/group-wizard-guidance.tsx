import { GUIDE_MASCOT_IMAGES } from '../../../assets/art/mascot.generated';
import { useI18n } from '../../../ui/i18n/i18n';
import { useReducedMotion } from '../../../ui/motion/use-reduced-motion';
import { color } from '../../../ui/tokens/color';

export type GuidanceMode = 'idea' | 'thinking' | 'confirm';

const TEXTS: Record<GuidanceMode, { title: string | null; body: string }> = {
  idea: { title: 'collaboration.ideaTitle', body: 'collaboration.ideaIntro' },
  thinking: { title: 'collaboration.thinkingTitle', body: 'collaboration.thinkingBody' },
  confirm: { title: null, body: 'collaboration.confirmIntro' },
};

const KEYFRAMES = `
@keyframes lurq-guide-open { from { opacity: 0; transform: scale(0.86, 0.72); } to { opacity: 1; transform: none; } }
@keyframes lurq-guide-rock { 0% { transform: rotate(1.5deg); } 50% { transform: rotate(-1.5deg); } 100% { transform: rotate(1.5deg); } }
@keyframes lurq-guide-nod { 0% { transform: rotate(0); } 45% { transform: rotate(-3deg); } 70% { transform: rotate(1deg); } 100% { transform: rotate(0); } }
@keyframes lurq-guide-dot { 0%, 100% { opacity: 0.25; } 50% { opacity: 1; } }
`;

/**
 * The mascot beside a speech bubble with the step's texts. The bubble is keyed by mode and display language, so
 * a language change lays the texts out again; under reduced motion or while the page is hidden it stays still.
 */
export function GroupWizardGuidance({ mode }: { mode: GuidanceMode }) {
  const { t, locale } = useI18n();
  const reduced = useReducedMotion() || document.visibilityState !== 'visible';
  const texts = TEXTS[mode];
  const mascotMotion = reduced
    ? undefined
    : mode === 'thinking'
      ? 'lurq-guide-rock 1800ms ease-in-out infinite'
      : 'lurq-guide-nod 520ms ease-out 1';
  return (
    <div data-testid="group-guidance" data-mode={mode} style={{ display: 'flex', alignItems: 'flex-end', gap: 10 }}>
      <style>{KEYFRAMES}</style>
      <div key={mode} style={{ position: 'relative', width: 60, height: 70, flexShrink: 0, animation: mascotMotion }}>
        {(['idea', 'confirm'] as const).map((picture) => (
          <img
            key={picture}
            src={GUIDE_MASCOT_IMAGES[picture]}
            alt=""
            style={{
              position: 'absolute',
              inset: 0,
              width: '100%',
              height: '100%',
              imageRendering: 'pixelated',
              opacity: (mode === 'confirm') === (picture === 'confirm') ? 1 : 0,
              transition: reduced ? undefined : 'opacity 240ms ease',
            }}
          />
        ))}
      </div>
      <div
        key={`${mode}|${locale}`}
        style={{
          flex: 1,
          minHeight: 66,
          padding: '10px 14px',
          borderRadius: 16,
          background: color.bgSurface,
          border: `1px solid ${color.borderSubtle}`,
          transformOrigin: 'left bottom',
          animation: reduced ? undefined : 'lurq-guide-open 220ms ease-out',
        }}
      >
        {texts.title ? (
          <div style={{ fontSize: 15, fontWeight: 600, color: color.textPrimary }}>{t(texts.title)}</div>
        ) : null}
        <div style={{ marginTop: texts.title ? 4 : 0, fontSize: 13, color: color.textBody, lineHeight: 1.45 }}>
          {t(texts.body)}
          {mode === 'thinking' ? (
            <span aria-hidden="true">
              {[0, 150, 300].map((delay) => (
                <span
                  key={delay}
                  style={{ animation: reduced ? undefined : `lurq-guide-dot 900ms ${delay}ms infinite` }}
                >
                  .
                </span>
              ))}
            </span>
          ) : null}
        </div>
      </div>
    </div>
  );
}
