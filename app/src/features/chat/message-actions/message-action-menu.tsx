import {
  computeMessageActionMenuPosition,
  MENU_ROW_HEIGHT,
  QUICK_ROW_HEIGHT,
  type MessageAction,
  type ReactionOption,
  type Rect,
} from '@lurq/core';
import { useState } from 'react';
import { createPortal } from 'react-dom';
import { useI18n } from '../../../ui/i18n/i18n';
import { color } from '../../../ui/tokens/color';
import { fontSize } from '../../../ui/tokens/tokens';
import { QUICK_CELL, ReactionChoice, ReactionPicker } from '../reactions/reaction-picker';
import { useEscClose } from '../rich-text/use-esc-close';

export interface MessageActionMenuProps {
  anchor: Rect;
  actions: readonly MessageAction[];
  /** The quick row and the picker; absent when the message cannot be reacted to. */
  reactions: {
    quick: readonly ReactionOption[];
    recent: readonly ReactionOption[];
    all: readonly ReactionOption[];
  } | null;
  onAction: (action: MessageAction) => void;
  onReact: (reactionTypeId: string) => void;
  onClose: () => void;
}

/**
 * The menu a right-click on a bubble opens: quick reactions over rows of actions, placed by the bubble and
 * kept inside the window. Escape, a click outside and a resize close it.
 */
export function MessageActionMenu({ anchor, actions, reactions, onAction, onReact, onClose }: MessageActionMenuProps) {
  const { t } = useI18n();
  const [pickerOpen, setPickerOpen] = useState(false);
  useEscClose(true, () => (pickerOpen ? setPickerOpen(false) : onClose()));
  const quickRow = reactions !== null && reactions.quick.length > 0;
  const labels = actions.map((action) => ({ label: t(action.labelKey) }));
  const layout = computeMessageActionMenuPosition({
    anchor,
    window: { width: window.innerWidth, height: window.innerHeight },
    labels,
    quickRow,
  });

  return createPortal(
    <div
      role="presentation"
      data-message-menu-scrim=""
      onMouseDown={(event) => {
        if (event.target === event.currentTarget) onClose();
      }}
      onContextMenu={(event) => {
        event.preventDefault();
        if (event.target === event.currentTarget) onClose();
      }}
      style={{ position: 'fixed', inset: 0, zIndex: 50 }}
    >
      <div
        role="menu"
        data-message-menu=""
        data-placement={layout.placement}
        style={{
          position: 'fixed',
          left: layout.left,
          top: layout.top,
          width: layout.width,
          maxHeight: layout.height,
          overflowY: 'auto',
          borderRadius: 14,
          background: color.toastBg,
          color: '#fff',
          boxShadow: '0 8px 24px rgba(0,0,0,0.25)',
        }}
      >
        {quickRow && (
          <div style={{ height: QUICK_ROW_HEIGHT, display: 'flex', alignItems: 'center', gap: 4, padding: '0 6px' }}>
            {reactions.quick.map((option) => (
              <ReactionChoice key={option.id} option={option} cell={36} image={28} onChoose={onReact} />
            ))}
            <button
              type="button"
              aria-label={t('chat.reactionMore')}
              title={t('chat.reactionMore')}
              onClick={() => setPickerOpen(true)}
              style={{
                width: 44,
                height: QUICK_CELL,
                background: 'none',
                border: 0,
                color: 'inherit',
                cursor: 'pointer',
                fontSize: fontSize.lg,
              }}
            >
              +
            </button>
          </div>
        )}
        {layout.rows.map((row, r) => (
          <div key={r} style={{ display: 'flex', height: MENU_ROW_HEIGHT }}>
            {row.map((index) => {
              const action = actions[index]!;
              if (action.placeholder) return <span key={index} style={{ flex: 1 }} />;
              return (
                <button
                  key={index}
                  type="button"
                  role="menuitem"
                  data-action={action.kind}
                  onClick={() => onAction(action)}
                  style={{
                    flex: 1,
                    background: 'none',
                    border: 0,
                    color: 'inherit',
                    cursor: 'pointer',
                    fontSize: fontSize.xs,
                    padding: '0 4px',
                  }}
                >
                  {labels[index]!.label}
                </button>
              );
            })}
          </div>
        ))}
      </div>
      {pickerOpen && reactions && (
        <ReactionPicker
          recent={reactions.recent}
          all={reactions.all}
          onChoose={onReact}
          onClose={() => setPickerOpen(false)}
        />
      )}
    </div>,
    document.body,
  );
}
