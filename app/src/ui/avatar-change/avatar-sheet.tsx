import type { ReactNode } from 'react';
import { Icon, type IconName } from '../icons/icon';
import { useI18n } from '../i18n/i18n';
import { BottomSheet } from '../sheet/bottom-sheet';
import { color } from '../tokens/color';
import { fontSize, weight } from '../tokens/tokens';

function SheetRow({ icon, title, sub, onPress }: { icon: IconName; title: string; sub?: string; onPress: () => void }) {
  return (
    <button
      type="button"
      onClick={onPress}
      style={{
        display: 'flex',
        alignItems: 'center',
        gap: 12,
        width: '100%',
        padding: '12px 4px',
        border: 'none',
        background: 'transparent',
        textAlign: 'left',
        cursor: 'pointer',
        color: color.textPrimary,
      }}
    >
      <span
        style={{
          width: 40,
          height: 40,
          borderRadius: 12,
          background: color.accentSoft,
          display: 'inline-flex',
          alignItems: 'center',
          justifyContent: 'center',
        }}
      >
        <Icon name={icon} size={20} color={color.accentText} />
      </span>
      <span style={{ display: 'flex', flexDirection: 'column', gap: 2 }}>
        <span style={{ fontSize: fontSize.base, fontWeight: weight.medium }}>{title}</span>
        {sub ? <span style={{ fontSize: fontSize.sm, color: color.textSecondary }}>{sub}</span> : null}
      </span>
    </button>
  );
}

/** The avatar sheet: the octopus costume, a photo from the computer, and the camera when one exists. */
export function AvatarSheet({
  visible,
  camera,
  onClose,
  onCostume,
  onAlbum,
  onCamera,
  extra,
}: {
  visible: boolean;
  camera: boolean;
  onClose: () => void;
  onCostume: () => void;
  onAlbum: () => void;
  onCamera: () => void;
  extra?: ReactNode;
}) {
  const { t } = useI18n();
  return (
    <BottomSheet visible={visible} onClose={onClose}>
      <div role="menu" aria-label={t('profile.avatar.change')} style={{ padding: '8px 4px 16px' }}>
        <div
          style={{ fontSize: fontSize.md, fontWeight: weight.bold, color: color.textPrimary, padding: '4px 4px 8px' }}
        >
          {t('profile.avatar.change')}
        </div>
        <SheetRow icon="sparkle" title={t('profile.avatar.costume')} onPress={onCostume} />
        <SheetRow icon="image" title={t('profile.avatar.album')} sub={t('profile.avatar.albumSub')} onPress={onAlbum} />
        {camera ? <SheetRow icon="camera" title={t('profile.avatar.camera')} onPress={onCamera} /> : null}
        {extra}
      </div>
    </BottomSheet>
  );
}
