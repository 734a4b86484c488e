import { textKeys } from '@lurq/core';
import { create } from 'zustand';
import { useI18n } from '../../ui/i18n/i18n';

export type PermissionRationaleKind = 'camera' | 'microphone' | 'notification' | 'calendar';

const TEXT_KEYS: Record<PermissionRationaleKind, readonly [title: string, body: string]> = {
  camera: textKeys('permission.cameraTitle', 'permission.cameraBody'),
  microphone: textKeys('permission.micTitle', 'permission.micBody'),
  notification: textKeys('permission.notificationTitle', 'permission.notificationBody'),
  calendar: textKeys('permission.calendarTitle', 'permission.calendarBody'),
};

export const usePermissionRationaleStore = create<{
  kind: PermissionRationaleKind | null;
  set: (kind: PermissionRationaleKind | null) => void;
}>()((set) => ({ kind: null, set: (kind) => set({ kind }) }));

export function PermissionRationaleOverlay() {
  const kind = usePermissionRationaleStore((s) => s.kind);
  const { t } = useI18n();
  if (!kind) return null;
  const [titleKey, bodyKey] = TEXT_KEYS[kind];
  return (
    <div
      style={{
        position: 'fixed',
        top: 'calc(env(safe-area-inset-top, 0px) + 12px)',
        left: 16,
        right: 16,
        pointerEvents: 'none',
        background: 'rgba(0,0,0,0.82)',
        borderRadius: 16,
        padding: 14,
        zIndex: 2100,
      }}
    >
      <div style={{ color: '#FFFFFF', fontSize: 15, fontWeight: 700 }}>{t(titleKey)}</div>
      <div style={{ color: 'rgba(255,255,255,0.85)', fontSize: 13, lineHeight: '19px', marginTop: 4 }}>
        {t(bodyKey)}
      </div>
    </div>
  );
}
