import { useEffect, useState, type ReactNode } from 'react';
import { useKeyboardOverlap } from '../../../ui/navigation/use-keyboard-overlap';
import { BOTTOM_SHEET_HORIZONTAL_PADDING, BottomSheet } from '../../../ui/sheet/bottom-sheet';
import type { PaneBounds } from '../../../ui/sheet/pane-bounds';
import { privateSheetHeight } from './private-sheet-height';

/** The sheet panel's own chrome around its content: top padding, handle, bottom padding. */
const PANEL_CHROME = 10 + 14 + 14;

function boundsOf(element: HTMLElement): PaneBounds {
  const rect = element.getBoundingClientRect();
  return { x: rect.left, y: rect.top, width: rect.width, height: rect.height };
}

/** Where the group chat sits in the window, followed while the sheet is up (the window or the split may move). */
function useHostBounds(host: HTMLElement | null, active: boolean): PaneBounds | null {
  const [bounds, setBounds] = useState<PaneBounds | null>(null);
  useEffect(() => {
    if (!host || !active) return undefined;
    const update = () => setBounds(boundsOf(host));
    update();
    const observer = typeof ResizeObserver === 'undefined' ? null : new ResizeObserver(update);
    observer?.observe(host);
    window.addEventListener('resize', update);
    return () => {
      observer?.disconnect();
      window.removeEventListener('resize', update);
    };
  }, [host, active]);
  return bounds;
}

export interface PrivateChatSheetProps {
  open: boolean;
  expanded: boolean;
  /** The group chat the sheet covers. */
  host: HTMLElement | null;
  onClose(): void;
  onClosed(): void;
  children: ReactNode;
}

/** The bottom sheet over a group chat that holds its island's private chat. */
export function PrivateChatSheet(props: PrivateChatSheetProps) {
  const bounds = useHostBounds(props.host, props.open);
  const keyboard = useKeyboardOverlap();
  const viewport = bounds?.height ?? (typeof window === 'undefined' ? 0 : window.innerHeight);
  const height = privateSheetHeight({ viewport, keyboard, topInset: 0, bottomInset: 0, expanded: props.expanded });
  return (
    <BottomSheet
      visible={props.open}
      onClose={props.onClose}
      onClosed={props.onClosed}
      paneBounds={bounds}
      fitToAvailableHeight
    >
      <div
        data-testid="private-chat-sheet"
        data-expanded={props.expanded ? 'true' : 'false'}
        style={{
          height: Math.max(0, height - PANEL_CHROME),
          // the chat reaches the sheet's edges, as it does in the window
          margin: `0 -${BOTTOM_SHEET_HORIZONTAL_PADDING}px`,
          display: 'flex',
          flexDirection: 'column',
          overflow: 'hidden',
        }}
      >
        {props.children}
      </div>
    </BottomSheet>
  );
}
