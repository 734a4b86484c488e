import type { CardAction, CardNode, CardTone } from '@lurq/core';
import type { CSSProperties, MouseEvent, ReactNode } from 'react';
import { Toggle } from '../../../ui/primitives/toggle';
import { useI18n } from '../../../ui/i18n/i18n';
import { color } from '../../../ui/tokens/color';

export interface CardViewContext {
  /** The message's own text, for a "messageBody" node. */
  messageBody: ReactNode;
  onAction(action: CardAction): void;
}

const TONES: Record<CardTone, string> = {
  primary: color.textPrimary,
  secondary: color.textSecondary,
  tertiary: color.textTertiary,
  accent: color.accentText,
  danger: color.danger,
  muted: color.textTertiary,
};

const TEXT_STYLES: Record<string, CSSProperties> = {
  title: { fontSize: 15, fontWeight: 600 },
  body: { fontSize: 14 },
  meta: { fontSize: 12 },
  mono: { fontSize: 13, fontFamily: 'monospace' },
  display: { fontSize: 22, fontWeight: 700 },
};

const ICONS: Record<string, string> = { bell: '🔔', clock: '🕒', check: '✓', chevronRight: '›' };
const OCTO_STATES: Record<string, string> = { idle: '🐙', ringing: '🐙⏰', done: '🐙✓' };

// A press inside a card is the card's: it must not reach the row (which would open the message menu).
const stop = (event: MouseEvent) => event.stopPropagation();

function press(action: CardAction | undefined, context: CardViewContext) {
  if (!action) return {};
  return {
    role: 'button' as const,
    tabIndex: 0,
    onClick: (event: MouseEvent) => {
      stop(event);
      context.onAction(action);
    },
    style: { cursor: 'pointer' },
  };
}

/** Draws one resolved card node and everything under it. */
export function CardNodeView({ node, context }: { node: CardNode; context: CardViewContext }) {
  const { t } = useI18n();
  switch (node.t) {
    case 'col':
    case 'row': {
      const pressable = press(node.press, context);
      return (
        <div
          data-card-node={node.t}
          {...pressable}
          style={{
            display: 'flex',
            flexDirection: node.t === 'col' ? 'column' : 'row',
            flexWrap: node.wrap ? 'wrap' : 'nowrap',
            gap: node.gap,
            alignItems: { start: 'flex-start', center: 'center', end: 'flex-end', stretch: 'stretch' }[node.align],
            justifyContent: {
              start: 'flex-start',
              center: 'center',
              end: 'flex-end',
              'space-between': 'space-between',
            }[node.justify],
            ...(node.surface ? { background: color.bgSubtle, borderRadius: 10, padding: 8 } : {}),
            ...pressable.style,
          }}
        >
          {node.children.map((child, index) => (
            <CardNodeView key={index} node={child} context={context} />
          ))}
        </div>
      );
    }
    case 'list':
      if (node.items.length === 0) return node.empty ? <CardNodeView node={node.empty} context={context} /> : null;
      return (
        <>
          {node.items.map((item) =>
            item.node ? <CardNodeView key={item.key} node={item.node} context={context} /> : null,
          )}
        </>
      );
    case 'text':
      return (
        <div
          style={{
            ...TEXT_STYLES[node.style],
            color: TONES[node.tone],
            whiteSpace: 'pre-wrap',
            overflowWrap: 'anywhere',
            ...(node.lines
              ? { display: '-webkit-box', WebkitLineClamp: node.lines, WebkitBoxOrient: 'vertical', overflow: 'hidden' }
              : {}),
          }}
        >
          {node.value}
        </div>
      );
    case 'badge':
      return (
        <span
          style={{
            alignSelf: 'flex-start',
            fontSize: 11,
            padding: '2px 8px',
            borderRadius: 999,
            color: TONES[node.tone],
            background: color.bgSubtle,
          }}
        >
          {node.label}
        </span>
      );
    case 'icon':
      return <span style={{ color: TONES[node.tone ?? 'secondary'] }}>{ICONS[node.name]}</span>;
    case 'sticker':
      return (
        <span style={{ display: 'inline-flex', gap: 4, alignItems: 'center', fontSize: 13 }}>
          {node.icon ? <img src={node.icon} alt="" width={16} height={16} /> : null}
          {node.label}
        </span>
      );
    case 'octo': {
      const pressable = press(node.press, context);
      return (
        <div
          data-card-octo={node.state}
          {...pressable}
          style={{ display: 'flex', gap: 8, alignItems: 'center', ...pressable.style }}
        >
          <span style={{ fontSize: node.variant === 'hero' ? 32 : 20 }}>{OCTO_STATES[node.state]}</span>
          <span style={{ fontSize: 20, fontWeight: 700, color: color.textPrimary }}>{node.clock}</span>
          <span style={{ fontSize: 12, color: color.textSecondary }}>{node.clockLabel}</span>
        </div>
      );
    }
    case 'avatars':
      return (
        <span style={{ fontSize: 12, color: color.textSecondary }}>
          {node.personNos.length > 0 ? `👥 ${node.personNos.length}` : ''}
        </span>
      );
    case 'thumbnail':
      return (
        <div style={{ position: 'relative' }}>
          <img src={node.url} alt="" style={{ maxWidth: '100%', borderRadius: 8, display: 'block' }} />
          {node.badge ? (
            <span style={{ position: 'absolute', right: 6, bottom: 6, fontSize: 11 }}>{node.badge}</span>
          ) : null}
        </div>
      );
    case 'switch':
      return (
        <div onClick={stop} style={{ display: 'flex', alignItems: 'center', justifyContent: 'space-between', gap: 12 }}>
          <span style={{ fontSize: 14, color: color.textBody }}>{node.label}</span>
          <Toggle
            value={node.on}
            disabled={!node.enabled}
            label={node.label}
            onChange={() => context.onAction(node.action)}
          />
        </div>
      );
    case 'button': {
      // Mini apps open only on the phone: the button says so.
      const label = node.action.type === 'app.open' ? t('miniApp.openOnPhone') : node.label;
      const primary = node.variant === 'primary';
      return (
        <button
          type="button"
          disabled={!node.enabled}
          onClick={(event) => {
            stop(event);
            context.onAction(node.action);
          }}
          style={{
            border: node.variant === 'link' ? 'none' : `1px solid ${color.borderDefault}`,
            background: primary ? color.accentSolid : 'transparent',
            color: primary ? color.accentOn : color.accentText,
            borderRadius: 8,
            padding: node.variant === 'link' ? 0 : '6px 12px',
            fontSize: 14,
            cursor: node.enabled ? 'pointer' : 'default',
            opacity: node.enabled ? 1 : 0.5,
          }}
        >
          {label}
        </button>
      );
    }
    case 'divider':
      return (
        <hr style={{ border: 'none', borderTop: `1px solid ${color.borderHairline}`, margin: 0, width: '100%' }} />
      );
    case 'reminderStack':
      return (
        <div style={{ display: 'flex', flexDirection: 'column', gap: 6 }}>
          {node.rows.map((row) => {
            const pressable = press(row.press, context);
            return (
              <div
                key={row.key}
                {...pressable}
                aria-label={row.press ? row.title : undefined}
                style={{
                  display: 'flex',
                  justifyContent: 'space-between',
                  gap: 8,
                  opacity: row.paused || row.ended || row.deleted ? 0.55 : 1,
                  textDecoration: row.deleted ? 'line-through' : 'none',
                  ...pressable.style,
                }}
              >
                <span style={{ fontSize: 14, color: color.textPrimary }}>{row.title}</span>
                <span style={{ fontSize: 12, color: color.textSecondary }}>
                  {row.timeText}
                  {row.statusLabel ? ` · ${row.statusLabel}` : ''}
                </span>
              </div>
            );
          })}
        </div>
      );
    case 'messageBody':
      return <div>{context.messageBody}</div>;
  }
}
