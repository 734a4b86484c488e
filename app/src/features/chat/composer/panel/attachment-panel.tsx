import { useEffect, useRef, useState, type ReactNode } from 'react';
import { useLatest } from '../../../../ui/hooks/use-latest';
import { Icon, type IconName } from '../../../../ui/icons/icon';
import { useReducedMotion } from '../../../../ui/motion/use-reduced-motion';
import { createThemedStyles } from '../../../../ui/styles/themed-styles';
import { createPanelHeightGate } from './panel-height-gate';
import { useSpringValue } from './use-spring-value';

export type PanelPage = 'actions' | 'stickers';
export const STICKERS_PAGE_HEIGHT = 248;

export interface PanelAction {
  id: string;
  icon: IconName;
  label: string;
  onPress(): void;
  disabled?: boolean;
}

export interface AttachmentPanelProps {
  page: PanelPage | null;
  actions: readonly PanelAction[];
  /** Entries other parts of the chat add after the composer's own actions (the quick bar's). */
  extraActions?: ReactNode;
  stickers: ReactNode;
}

/**
 * The area under the composer that the plus and stickers buttons open: it grows to the open page's height on the
 * panel spring (at once with reduced motion); the heights pass the gate, so a page that measures itself back and
 * forth does not make it shake.
 */
export function AttachmentPanel({ page, actions, extraActions, stickers }: AttachmentPanelProps) {
  const reduced = useReducedMotion();
  const [heights, setHeights] = useState<Record<PanelPage, number>>({ actions: 0, stickers: STICKERS_PAGE_HEIGHT });
  const gates = useRef({ actions: createPanelHeightGate(), stickers: createPanelHeightGate() });
  const measure = useLatest((which: PanelPage, height: number) => {
    const settled = gates.current[which](Math.ceil(height));
    setHeights((current) => (current[which] === settled ? current : { ...current, [which]: settled }));
  });
  const height = useSpringValue(page ? heights[page] : 0, reduced);
  const shown = page !== null || height > 0.5;
  const s = styles();

  return (
    <div style={{ ...s.area, height }} aria-hidden={!page}>
      {shown && page === 'actions' ? (
        <MeasuredPage onHeight={(h) => measure.current('actions', h)}>
          <div role="menu" style={s.grid}>
            {actions.map((action) => (
              <button
                key={action.id}
                type="button"
                role="menuitem"
                disabled={action.disabled}
                style={{ ...s.action, opacity: action.disabled ? 0.45 : 1 }}
                onClick={action.onPress}
              >
                <span style={s.tile}>
                  <Icon name={action.icon} size={26} />
                </span>
                <span style={s.label}>{action.label}</span>
              </button>
            ))}
            {extraActions}
          </div>
        </MeasuredPage>
      ) : null}
      {shown && page === 'stickers' ? (
        <MeasuredPage onHeight={(h) => measure.current('stickers', h)} fixed={STICKERS_PAGE_HEIGHT}>
          {stickers}
        </MeasuredPage>
      ) : null}
    </div>
  );
}

function MeasuredPage({
  children,
  onHeight,
  fixed,
}: {
  children: ReactNode;
  onHeight(height: number): void;
  fixed?: number;
}) {
  const ref = useRef<HTMLDivElement>(null);
  const report = useLatest(onHeight);
  useEffect(() => {
    const element = ref.current;
    if (!element) return undefined;
    report.current(element.getBoundingClientRect().height || fixed || element.scrollHeight);
    if (typeof ResizeObserver === 'undefined') return undefined;
    const observer = new ResizeObserver(([entry]) => {
      if (entry) report.current(entry.contentRect.height);
    });
    observer.observe(element);
    return () => observer.disconnect();
  }, [fixed, report]);
  return (
    <div ref={ref} style={fixed ? { height: fixed } : undefined}>
      {children}
    </div>
  );
}

const styles = createThemedStyles((c) => ({
  area: { overflow: 'hidden', background: c('bgSurface'), flexShrink: 0 },
  grid: { display: 'flex', flexWrap: 'wrap', gap: 16, padding: '16px 20px 20px' },
  action: {
    display: 'flex',
    flexDirection: 'column',
    alignItems: 'center',
    gap: 6,
    width: 64,
    border: 'none',
    background: 'none',
    padding: 0,
    cursor: 'pointer',
    color: c('textBody'),
    font: 'inherit',
  },
  tile: {
    width: 56,
    height: 56,
    borderRadius: 16,
    background: c('bgSubtle'),
    display: 'flex',
    alignItems: 'center',
    justifyContent: 'center',
  },
  label: { fontSize: 12, textAlign: 'center' },
}));
