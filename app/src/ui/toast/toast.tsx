import { useEffect, useState } from 'react';
import { allocateToastHostId, useToastInset, useToastStore } from './toast-store';
import { color } from '../tokens/color';
import { fontSize, radius, weight } from '../tokens/tokens';
import { Icon } from '../icons/icon';

const TOAST_BOTTOM_OFFSET = 80;

/** A toast host; with several mounted, the most recent one (inside a sheet, say) shows the toast. */
export function Toast() {
  const [hostId] = useState(allocateToastHostId);
  const toast = useToastStore((s) => s.toast);
  const extraBottomInset = useToastInset((s) => s.extra);
  const isTop = useToastStore((s) => s.hosts[s.hosts.length - 1] === hostId);
  useEffect(() => {
    useToastStore.getState().addHost(hostId);
    return () => useToastStore.getState().removeHost(hostId);
  }, [hostId]);
  if (!toast || !isTop) return null;
  const { message, options } = toast;
  const hasAction = Boolean(options.onPress && options.actionLabel);
  const press = options.onPress
    ? () => {
        useToastStore.getState().hide();
        options.onPress?.();
      }
    : undefined;
  const banner = hasAction || options.appearance === 'success';
  const style: React.CSSProperties = {
    position: 'fixed',
    left: 24,
    right: 24,
    bottom: `calc(env(safe-area-inset-bottom, 0px) + ${TOAST_BOTTOM_OFFSET + extraBottomInset}px)`,
    display: 'flex',
    justifyContent: 'center',
    pointerEvents: 'none',
    zIndex: 2000,
  };
  const body: React.CSSProperties = hasAction
    ? {
        background: color.bgElevated,
        border: `1px solid ${color.borderCard}`,
        color: color.textPrimary,
        borderRadius: radius.lg,
        padding: '12px 16px',
        maxWidth: 440,
        display: 'flex',
        gap: 12,
        alignItems: 'center',
      }
    : {
        background: color.toastBg,
        color: '#FFFFFF',
        borderRadius: radius.lg,
        padding: banner ? '12px 16px' : '10px 16px',
        maxWidth: banner ? 440 : undefined,
        display: 'flex',
        gap: 8,
        alignItems: 'center',
      };
  return (
    <div style={style}>
      <div
        role={press ? 'button' : 'status'}
        aria-live="polite"
        tabIndex={press ? 0 : undefined}
        onClick={press}
        onKeyDown={press ? (e) => (e.key === 'Enter' || e.key === ' ') && press() : undefined}
        // a toast that does nothing when pressed lets the press through to what it covers
        style={{
          ...body,
          fontSize: fontSize.sm,
          pointerEvents: press ? 'auto' : 'none',
          cursor: press ? 'pointer' : 'default',
        }}
      >
        {options.appearance === 'success' && !hasAction ? <Icon name="check" size={16} color="#FFFFFF" /> : null}
        <span style={{ flex: banner ? 1 : undefined }}>{message}</span>
        {hasAction ? (
          <span style={{ color: color.accentText, fontWeight: weight.bold }}>{`${options.actionLabel} ›`}</span>
        ) : null}
      </div>
    </div>
  );
}
