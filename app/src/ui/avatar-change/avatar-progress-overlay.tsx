import type { AvatarTransferStore } from '@lurq/core';
import { useStore } from 'zustand';
import { useI18n } from '../i18n/i18n';
import { Spinner } from '../primitives/spinner';

/** Drawn over the own avatar while its new photo uploads. */
export function AvatarProgressOverlay({ transfer, size }: { transfer: AvatarTransferStore; size: number }) {
  const { t } = useI18n();
  const uploading = useStore(transfer, (state) => state.uploading);
  if (!uploading) return null;
  return (
    <span
      role="status"
      aria-label={t('profile.avatar.updating')}
      style={{
        position: 'absolute',
        left: 0,
        top: 0,
        width: size,
        height: size,
        borderRadius: '50%',
        background: 'rgba(21,19,31,0.45)',
        display: 'flex',
        alignItems: 'center',
        justifyContent: 'center',
      }}
    >
      <Spinner size={Math.max(14, size / 3)} tint="#FFFFFF" />
    </span>
  );
}
