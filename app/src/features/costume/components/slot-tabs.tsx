import { COSTUME_SLOTS, type CostumeSlotKey } from '@lurq/core';
import { PartThumb } from '../../../ui/avatar/part-thumb';
import { useI18n } from '../../../ui/i18n/i18n';
import { color } from '../../../ui/tokens/color';
import { fontSize, weight } from '../../../ui/tokens/tokens';

/** The part each tab shows as its picture. */
const TAB_SAMPLES: Readonly<Record<CostumeSlotKey, string>> = {
  body: 'c01',
  expression: 'w11',
  glasses: 'e06',
  mustache: 'k02',
  hat: 'h06',
  necklace: 'a04',
  held: 't08',
  pet: 'p01',
};

export function SlotTabs({
  selected,
  onSelect,
}: {
  selected: CostumeSlotKey;
  onSelect: (slot: CostumeSlotKey) => void;
}) {
  const { t } = useI18n();
  return (
    <div role="tablist" style={{ display: 'flex', gap: 4, overflowX: 'auto', padding: '4px 0', flexShrink: 0 }}>
      {COSTUME_SLOTS.map(({ key }) => {
        const active = key === selected;
        return (
          <button
            key={key}
            type="button"
            role="tab"
            aria-selected={active}
            onClick={() => onSelect(key)}
            style={{
              display: 'flex',
              flexDirection: 'column',
              alignItems: 'center',
              gap: 2,
              minWidth: 48,
              padding: '4px 6px',
              border: 'none',
              borderRadius: 10,
              background: active ? color.accentSoft : 'transparent',
              color: active ? color.accentText : color.textSecondary,
              fontSize: fontSize.xs,
              fontWeight: active ? weight.bold : weight.medium,
              cursor: 'pointer',
            }}
          >
            <PartThumb partId={TAB_SAMPLES[key]} size={30} />
            {t(`costume.slot.${key}`)}
          </button>
        );
      })}
    </div>
  );
}
