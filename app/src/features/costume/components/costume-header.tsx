import { IconButton } from '../../../ui/primitives/icon-button';
import { Spinner } from '../../../ui/primitives/spinner';
import { color } from '../../../ui/tokens/color';
import { fontSize, weight } from '../../../ui/tokens/tokens';
import { useI18n } from '../../../ui/i18n/i18n';

export function CostumeHeader({
  title,
  onBack,
  onSaveImage,
  capturing,
  onRandom,
}: {
  title: string;
  onBack: () => void;
  onSaveImage: () => void;
  capturing: boolean;
  onRandom?: () => void;
}) {
  const { t } = useI18n();
  return (
    <header style={{ height: 56, display: 'flex', alignItems: 'center', gap: 4, padding: '0 8px', flexShrink: 0 }}>
      <IconButton icon="chevron-left" label={t('login.back')} onPress={onBack} />
      <h1
        style={{
          flex: 1,
          margin: 0,
          fontSize: fontSize.md,
          fontWeight: weight.bold,
          color: color.textPrimary,
          overflow: 'hidden',
          textOverflow: 'ellipsis',
          whiteSpace: 'nowrap',
        }}
      >
        {title}
      </h1>
      {capturing ? (
        <span style={{ width: 40, display: 'inline-flex', justifyContent: 'center' }}>
          <Spinner size={18} />
        </span>
      ) : (
        <IconButton icon="download" label={t('costume.saveImage')} onPress={onSaveImage} />
      )}
      {onRandom ? <IconButton icon="dice" label={t('costume.random')} onPress={onRandom} /> : null}
    </header>
  );
}
