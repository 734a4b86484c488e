import { COSTUME_SLOTS, type Costume, type CostumeSlotKey } from '@lurq/core';
import { PartThumb } from '../../../ui/avatar/part-thumb';
import { useI18n } from '../../../ui/i18n/i18n';
import { color } from '../../../ui/tokens/color';
import { fontSize } from '../../../ui/tokens/tokens';

const CHIP = 28;

/** What is worn beyond the body, one chip per slot; a chip takes its part off. */
export function WornChips({ costume, onTakeOff }: { costume: Costume; onTakeOff: (slot: CostumeSlotKey) => void }) {
  const { t } = useI18n();
  const worn = COSTUME_SLOTS.filter((slot) => slot.optional && costume[slot.key]);
  return (
    <div style={{ display: 'flex', alignItems: 'center', gap: 6, flexWrap: 'wrap', minHeight: CHIP + 4 }}>
      <span style={{ fontSize: fontSize.sm, color: color.textSecondary, marginRight: 2 }}>{t('costume.current')}</span>
      {worn.map((slot) => (
        <button
          key={slot.key}
          type="button"
          aria-label={t('costume.takeOff', { part: t(`costume.slot.${slot.key}`) })}
          onClick={() => onTakeOff(slot.key)}
          style={{
            width: CHIP + 4,
            height: CHIP + 4,
            padding: 1,
            border: `1px solid ${color.borderDefault}`,
            borderRadius: 8,
            background: color.bgSurface,
            cursor: 'pointer',
            display: 'inline-flex',
            alignItems: 'center',
            justifyContent: 'center',
          }}
        >
          <PartThumb partId={costume[slot.key]!} size={CHIP} />
        </button>
      ))}
    </div>
  );
}
