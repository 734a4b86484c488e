import { useI18n } from '../../../ui/i18n/i18n';
import { BottomSheet } from '../../../ui/sheet/bottom-sheet';
import { color } from '../../../ui/tokens/color';
import { fontSize } from '../../../ui/tokens/tokens';

/** The header menu: search, and removal where the archive may be removed. */
export function ArchiveMenu(props: {
  visible: boolean;
  canRemove: boolean;
  onSearch(): void;
  onRemove(): void;
  onClose(): void;
}) {
  const { t } = useI18n();
  const items = [
    { key: 'search', label: t('archive.menuSearch'), danger: false, run: props.onSearch },
    ...(props.canRemove ? [{ key: 'remove', label: t('archive.menuRemove'), danger: true, run: props.onRemove }] : []),
  ];
  return (
    <BottomSheet visible={props.visible} onClose={props.onClose}>
      <div role="menu" aria-label={t('archive.menu')} style={{ padding: '12px 0', display: 'grid' }}>
        {items.map((item) => (
          <button
            key={item.key}
            type="button"
            role="menuitem"
            onClick={() => {
              props.onClose();
              item.run();
            }}
            style={{
              padding: '14px 20px',
              border: 'none',
              background: 'none',
              textAlign: 'left',
              cursor: 'pointer',
              fontSize: fontSize.base,
              color: item.danger ? color.danger : color.textPrimary,
            }}
          >
            {item.label}
          </button>
        ))}
      </div>
    </BottomSheet>
  );
}
