import { useCallback, useEffect, useLayoutEffect, useRef, type ReactNode } from 'react';
import { useI18n } from '../../../ui/i18n/i18n';
import { Spinner } from '../../../ui/primitives/spinner';
import { color } from '../../../ui/tokens/color';
import { ChatRowView, type ChatRowState } from '../bubbles/chat-row-view';
import { useViewableRows } from '../cards/row-viewability';
import type { ChatRow } from '../rows/chat-row-types';
import { HIGHLIGHT_FADE_MS, HIGHLIGHT_HOLD_MS } from './scroll-policy';
import { OLDER_LOADER_ID, type ListScroller } from './use-list-scroller';
import { measureRow, useVirtualRows } from './use-list-virtualizer';

const HIGHLIGHT_KEYFRAMES = `@keyframes lurq-chat-landing { 0%, ${Math.round(
  (HIGHLIGHT_HOLD_MS / (HIGHLIGHT_HOLD_MS + HIGHLIGHT_FADE_MS)) * 100,
)}% { opacity: 1 } 100% { opacity: 0 } }`;

/**
 * The virtual message list: only the rows near the viewport are in the page, each placed at its measured
 * offset. Oldest at the top, newest at the bottom, so the browser's own wheel and scroll bar move it.
 */
export function MessageList({
  scroller,
  rowState,
  highlightedId,
  empty,
  overlay,
  onViewableRows,
}: {
  scroller: ListScroller;
  rowState: (row: ChatRow) => ChatRowState;
  highlightedId: string | null;
  empty: ReactNode;
  overlay: ReactNode;
  /** The ids of the messages whose rows are on screen, on every change. */
  onViewableRows?: (ids: readonly string[]) => void;
}) {
  const { t } = useI18n();
  const { virtualizer, items, scrollElement, attach, onKeyDown } = scroller;
  useEffect(() => {
    if (!scrollElement) return undefined;
    scrollElement.addEventListener('keydown', onKeyDown);
    return () => scrollElement.removeEventListener('keydown', onKeyDown);
  }, [scrollElement, onKeyDown]);
  // scrolling redraws this list alone, not the screen around it
  useVirtualRows(virtualizer);
  const drawnFor = useRef(scroller);
  useLayoutEffect(() => {
    // the screen checks its own draws itself (with its newest rows); this covers the list's own
    if (drawnFor.current === scroller) scroller.laidOut();
    drawnFor.current = scroller;
  });
  const track = useViewableRows(scrollElement, (ids) => onViewableRows?.(ids));
  const rowRef = useCallback(
    (node: HTMLDivElement | null) => {
      measureRow(virtualizer, node);
      const untrack = track(node);
      return () => {
        untrack?.();
        measureRow(virtualizer, null);
      };
    },
    [virtualizer, track],
  );
  const virtualItems = virtualizer.getVirtualItems();
  return (
    <div style={{ position: 'relative', flex: 1, minHeight: 0, display: 'flex', flexDirection: 'column' }}>
      <style>{HIGHLIGHT_KEYFRAMES}</style>
      <div
        ref={attach}
        data-testid="chat-message-list"
        role="log"
        aria-label={t('chat.messagesLabel')}
        tabIndex={0}
        style={{
          flex: 1,
          minHeight: 0,
          overflowY: 'auto',
          overflowX: 'hidden',
          overflowAnchor: 'none',
          outline: 'none',
          display: 'flex',
          flexDirection: 'column',
        }}
      >
        {/* a short conversation sits at the bottom, as in every messenger */}
        <div style={{ flex: '1 0 auto' }} />
        {items.length === 0 ? (
          empty
        ) : (
          <div style={{ height: virtualizer.getTotalSize(), position: 'relative', flexShrink: 0 }}>
            {virtualItems.map((item) => {
              const row = items[item.index]!;
              return (
                <div
                  key={item.key}
                  data-index={item.index}
                  data-viewable-id={row.kind === 'message' ? (row.messageId ?? undefined) : undefined}
                  ref={rowRef}
                  style={{
                    position: 'absolute',
                    top: 0,
                    left: 0,
                    width: '100%',
                    transform: `translateY(${item.start}px)`,
                  }}
                >
                  {row.kind === 'older-loader' ? (
                    <div
                      data-testid={OLDER_LOADER_ID}
                      style={{ height: 44, display: 'flex', alignItems: 'center', justifyContent: 'center' }}
                    >
                      <Spinner size={20} />
                    </div>
                  ) : (
                    <>
                      {row.id === highlightedId ? <LandingTint /> : null}
                      <ChatRowView row={row} state={rowState(row)} />
                    </>
                  )}
                </div>
              );
            })}
          </div>
        )}
      </div>
      {overlay}
    </div>
  );
}

function LandingTint() {
  return (
    <div
      aria-hidden
      style={{
        position: 'absolute',
        top: -3,
        bottom: -3,
        left: 2,
        right: 2,
        borderRadius: 14,
        background: 'rgba(113, 104, 214, 0.16)',
        animation: `lurq-chat-landing ${HIGHLIGHT_HOLD_MS + HIGHLIGHT_FADE_MS}ms linear forwards`,
        pointerEvents: 'none',
      }}
    />
  );
}

export function ListEmpty({ text }: { text: string }) {
  return (
    <div
      style={{
        flex: '1 0 auto',
        display: 'flex',
        alignItems: 'center',
        justifyContent: 'center',
        padding: 24,
        color: color.textTertiary,
        fontSize: 14,
        textAlign: 'center',
      }}
    >
      {text}
    </div>
  );
}
