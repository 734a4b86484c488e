import { Button } from '../../../ui/primitives/button';
import { useI18n } from '../../../ui/i18n/i18n';
import { color } from '../../../ui/tokens/color';
import { fontSize, weight } from '../../../ui/tokens/tokens';
import { useEscClose } from '../rich-text/use-esc-close';

/** Everyone who reacted with one type. */
export function ReactionPeopleDialog({ names, onClose }: { names: readonly string[]; onClose: () => void }) {
  const { t } = useI18n();
  useEscClose(true, onClose);
  const listHeight = Math.min(360, Math.max(100, window.innerHeight - 200));
  return (
    <div
      role="presentation"
      onClick={onClose}
      style={{
        position: 'fixed',
        inset: 0,
        background: color.overlaySheet,
        display: 'grid',
        placeItems: 'center',
        zIndex: 60,
      }}
    >
      <div
        role="dialog"
        aria-label={t('chat.reactionPeople')}
        onClick={(event) => event.stopPropagation()}
        style={{ width: 300, borderRadius: 16, background: color.bgElevated, color: color.textPrimary, padding: 16 }}
      >
        <div style={{ fontWeight: weight.bold, fontSize: fontSize.md, marginBottom: 8 }}>
          {t('chat.reactionPeople')}
        </div>
        <ul style={{ listStyle: 'none', margin: 0, padding: 0, maxHeight: listHeight, overflowY: 'auto' }}>
          {names.map((name, i) => (
            <li key={i} style={{ padding: '6px 0', fontSize: fontSize.sm }}>
              {name}
            </li>
          ))}
        </ul>
        <Button title={t('common.close')} variant="secondary" fullWidth onPress={onClose} style={{ marginTop: 12 }} />
      </div>
    </div>
  );
}
