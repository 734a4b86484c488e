import { Badge } from '../../../ui/primitives/badge';
import { useI18n } from '../../../ui/i18n/i18n';
import { color } from '../../../ui/tokens/color';
import type { ArchivedCardModel } from '../model/row-models';
import { IslandAvatar } from './island-avatar';

const ellipsis = { overflow: 'hidden', textOverflow: 'ellipsis', whiteSpace: 'nowrap' } as const;

/** An archived island, read-only and dimmed; it opens its archive page when one is offered. */
export function ArchivedCard({ card, onOpen }: { card: ArchivedCardModel; onOpen: (() => void) | null }) {
  const { t } = useI18n();
  const body = (
    <>
      <IslandAvatar island={card.island} size={40} />
      <span style={{ flex: 1, minWidth: 0, display: 'flex', flexDirection: 'column', gap: 3 }}>
        <span style={{ display: 'flex', alignItems: 'center', gap: 6 }}>
          <span style={{ ...ellipsis, fontSize: 14, fontWeight: 700, color: color.textPrimary }}>{card.title}</span>
          <Badge tone="gray" small>
            {t('conversations.archivedBadge')}
          </Badge>
        </span>
        <span style={{ ...ellipsis, fontSize: 13, color: color.textSecondary }}>{card.preview}</span>
      </span>
    </>
  );
  const style = {
    display: 'flex',
    alignItems: 'center',
    gap: 12,
    width: 'calc(100% - 24px)',
    margin: '0 12px 10px',
    padding: '10px 14px',
    boxSizing: 'border-box' as const,
    borderRadius: 18,
    border: `1px solid ${color.borderCard}`,
    background: color.bgSurface,
    opacity: 0.6,
    textAlign: 'left' as const,
    font: 'inherit',
  };
  return onOpen ? (
    <button
      type="button"
      data-space-no={card.spaceNo}
      data-archived
      onClick={onOpen}
      style={{ ...style, cursor: 'pointer' }}
    >
      {body}
    </button>
  ) : (
    <div data-space-no={card.spaceNo} data-archived style={style}>
      {body}
    </div>
  );
}
