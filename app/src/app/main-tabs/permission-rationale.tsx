import { create } from 'zustand';
import { tr } from '../../ui/translate';

export type PermissionRationaleKind = 'camera' | 'microphone' | 'notification' | 'calendar';

const TEXT_KEYS: Record<PermissionRationaleKind, { title: string; body: string }> = {
  camera: { title: 'permission.cameraTitle', body: 'permission.cameraBody' },
  microphone: { title: 'permission.micTitle', body: 'permission.micBody' },
  notification: { title: 'permission.notificationTitle', body: 'permission.notificationBody' },
  calendar: { title: 'permission.calendarTitle', body: 'permission.calendarBody' },
};

export const usePermissionRationaleStore = create<{
  kind: PermissionRationaleKind | null;
  set: (kind: PermissionRationaleKind | null) => void;
}>()((set) => ({ kind: null, set: (kind) => set({ kind }) }));

export function PermissionRationaleOverlay() {
  const kind = usePermissionRationaleStore((s) => s.kind);
  if (!kind) return null;
  const keys = TEXT_KEYS[kind];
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
      <div style={{ color: '#FFFFFF', fontSize: 15, fontWeight: 700 }}>{tr(keys.title)}</div>
      <div style={{ color: 'rgba(255,255,255,0.85)', fontSize: 13, lineHeight: '19px', marginTop: 4 }}>
        {tr(keys.body)}
      </div>
    </div>
  );
}
