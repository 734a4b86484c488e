import { costumeSlot, type Costume, type CostumeSlotKey } from '@lurq/core';
import { PartThumb } from '../../../ui/avatar/part-thumb';
import { Icon } from '../../../ui/icons/icon';
import { useI18n } from '../../../ui/i18n/i18n';
import { color } from '../../../ui/tokens/color';
import { clashesWithWorn } from '../costume-editing';

/** The parts of one slot, five a row; optional slots start with a "none" cell. */
export function PartGrid({
  costume,
  slot,
  cellSize,
  onChoose,
}: {
  costume: Costume;
  slot: CostumeSlotKey;
  cellSize: number;
  onChoose: (part: string | null) => void;
}) {
  const { t } = useI18n();
  const { optional, itemIds } = costumeSlot(slot);
  const worn = costume[slot] ?? null;
  const cell = (selected: boolean) => ({
    position: 'relative' as const,
    width: cellSize,
    height: cellSize,
    padding: 0,
    borderRadius: 12,
    border: `2px solid ${selected ? color.accent : 'transparent'}`,
    background: color.bgSurface,
    display: 'inline-flex',
    alignItems: 'center',
    justifyContent: 'center',
    cursor: 'pointer',
  });
  return (
    <div
      role="listbox"
      aria-label={t(`costume.slot.${slot}`)}
      style={{ display: 'grid', gridTemplateColumns: `repeat(5, ${cellSize}px)`, gap: 4, justifyContent: 'center' }}
    >
      {optional ? (
        <button
          type="button"
          role="option"
          aria-selected={!worn}
          aria-label={t('costume.none')}
          onClick={() => onChoose(null)}
          style={cell(!worn)}
        >
          <span aria-hidden style={{ fontSize: cellSize * 0.4, color: color.textTertiary }}>
            ⊘
          </span>
        </button>
      ) : null}
      {itemIds.map((part) => {
        const selected = part === worn;
        return (
          <button
            key={part}
            type="button"
            role="option"
            aria-selected={selected}
            aria-label={part}
            data-part-cell={part}
            onClick={() => onChoose(part)}
            style={cell(selected)}
          >
            <PartThumb partId={part} size={cellSize - 8} dimmed={clashesWithWorn(costume, slot, part)} />
            {selected ? (
              <span
                aria-hidden
                style={{
                  position: 'absolute',
                  right: 2,
                  top: 2,
                  width: 16,
                  height: 16,
                  borderRadius: '50%',
                  background: color.accent,
                  display: 'flex',
                  alignItems: 'center',
                  justifyContent: 'center',
                }}
              >
                <Icon name="check" size={11} color={color.accentOn} strokeWidth={3} />
              </span>
            ) : null}
          </button>
        );
      })}
    </div>
  );
}
