import { COSTUME_PRESETS, costumesEqual, type Costume } from '@lurq/core';
import { useEffect, useRef, useState } from 'react';
import { ComposedOctopus } from '../../../ui/avatar/composed-octopus';
import { useI18n } from '../../../ui/i18n/i18n';
import { useReducedMotion } from '../../../ui/motion/use-reduced-motion';
import { color } from '../../../ui/tokens/color';
import { fontSize } from '../../../ui/tokens/tokens';

const HINT_SHIFT = 24;
const HINT_OUT_MS = 600;
const HINT_BACK_MS = 1100;
const FADE = 30;

/** The outfits, in a row that scrolls sideways; the chip equal to the costume is outlined. */
export function PresetRow({ costume, onPick }: { costume: Costume; onPick: (preset: Costume) => void }) {
  const { t } = useI18n();
  const reducedMotion = useReducedMotion();
  const row = useRef<HTMLDivElement>(null);
  const [moreRight, setMoreRight] = useState(false);

  const measure = () => {
    const element = row.current;
    if (element) setMoreRight(element.scrollLeft + element.clientWidth < element.scrollWidth - 1);
  };
  useEffect(() => {
    measure();
    const element = row.current;
    // A nudge that shows the row scrolls: out at 600 ms, back at 1100 ms.
    if (!element || reducedMotion || element.scrollWidth <= element.clientWidth) return;
    const out = setTimeout(() => element.scrollTo?.({ left: HINT_SHIFT, behavior: 'smooth' }), HINT_OUT_MS);
    const back = setTimeout(() => element.scrollTo?.({ left: 0, behavior: 'smooth' }), HINT_BACK_MS);
    return () => {
      clearTimeout(out);
      clearTimeout(back);
    };
  }, [reducedMotion]);

  return (
    <div style={{ position: 'relative' }}>
      <div ref={row} onScroll={measure} style={{ display: 'flex', gap: 8, overflowX: 'auto', padding: '4px 0' }}>
        {COSTUME_PRESETS.map((preset) => {
          const current = costumesEqual(preset.costume, costume);
          return (
            <button
              key={preset.id}
              type="button"
              aria-pressed={current}
              data-preset={preset.id}
              onClick={() => onPick({ ...preset.costume })}
              style={{
                flexShrink: 0,
                display: 'inline-flex',
                alignItems: 'center',
                gap: 6,
                padding: '4px 10px 4px 6px',
                borderRadius: 999,
                border: `2px solid ${current ? color.accent : color.borderSubtle}`,
                background: color.bgSurface,
                color: color.textPrimary,
                fontSize: fontSize.sm,
                cursor: 'pointer',
                whiteSpace: 'nowrap',
              }}
            >
              <ComposedOctopus costume={preset.costume} width={30} />
              {t(`costume.preset.${preset.id}`)}
            </button>
          );
        })}
      </div>
      {moreRight ? (
        <span
          aria-hidden
          style={{
            position: 'absolute',
            top: 0,
            right: 0,
            bottom: 0,
            width: FADE,
            pointerEvents: 'none',
            background: `linear-gradient(90deg, transparent, ${color.bgApp})`,
          }}
        />
      ) : null}
    </div>
  );
}
