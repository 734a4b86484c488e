import type { CSSProperties, ReactNode } from 'react';
import { color } from '../tokens/color';
import { fontSize } from '../tokens/tokens';

/**
 * Where a shortcut is drawn: a named chip on the bar, an icon chip when names no longer fit, a row in the sheet of
 * gathered chips, a tile in the attachment panel, only its glyph inside the stack chip, or its large picture at
 * the head of its pin menu.
 */
export type QuickBarEntryVariant = 'chip' | 'icon' | 'row' | 'tile' | 'glyph' | 'figure';

export interface QuickBarChipViewProps {
  variant: QuickBarEntryVariant;
  /** The entry's id, for tests and the pin menu. */
  itemId: string;
  label: string;
  /** The entry's picture at the size the variant asks for (see `quickBarIconSize`). */
  icon: ReactNode;
  /** Something new waits behind the entry (a dot in the corner). */
  badge?: boolean;
  busy?: boolean;
  onPress(): void;
}

/** The icon size each variant draws. */
export const quickBarIconSize = (variant: QuickBarEntryVariant) =>
  variant === 'figure' ? 80 : variant === 'tile' ? 26 : variant === 'glyph' ? 16 : 20;

/** One look for a shortcut wherever it shows, so the bar, its stack and the panel cannot drift apart. */
export function QuickBarChipView(props: QuickBarChipViewProps) {
  const { variant } = props;
  const dot = props.badge ? (
    <span data-testid="quick-bar-badge" aria-hidden style={{ ...badgeStyle, ...badgePlace[variant] }} />
  ) : null;
  if (variant === 'glyph' || variant === 'figure') {
    return (
      <span aria-hidden style={variant === 'glyph' ? glyphStyle : figureStyle}>
        {props.icon}
      </span>
    );
  }
  const named = variant !== 'icon';
  return (
    <button
      type="button"
      data-testid={variant === 'tile' ? `panel-entry-${props.itemId}` : `quick-bar-${props.itemId}`}
      data-variant={variant}
      aria-busy={props.busy || undefined}
      aria-label={named ? undefined : props.label}
      // a chip's name may be cut short on the bar; the full one shows on hover
      title={variant === 'tile' || variant === 'row' ? undefined : props.label}
      role={variant === 'tile' ? 'menuitem' : undefined}
      onClick={props.onPress}
      style={buttonStyle[variant]}
    >
      {variant === 'tile' ? (
        <span style={tileStyle}>
          {props.icon}
          {dot}
        </span>
      ) : (
        props.icon
      )}
      {named ? (
        <span style={variant === 'tile' ? tileLabelStyle : labelStyle} data-testid="quick-bar-label">
          {props.label}
        </span>
      ) : null}
      {variant === 'tile' ? null : dot}
    </button>
  );
}

const pill: CSSProperties = {
  position: 'relative',
  flexShrink: 0,
  display: 'flex',
  alignItems: 'center',
  gap: 6,
  height: 30,
  border: `1px solid ${color.borderDefault}`,
  background: color.bgSubtle,
  color: color.textPrimary,
  fontSize: fontSize.sm,
  fontWeight: 600,
  whiteSpace: 'nowrap',
  cursor: 'pointer',
};

const buttonStyle: Record<'chip' | 'icon' | 'row' | 'tile', CSSProperties> = {
  chip: { ...pill, padding: '0 12px 0 6px', borderRadius: 15, maxWidth: 'none' },
  icon: { ...pill, width: 32, height: 32, padding: 0, borderRadius: 16, justifyContent: 'center' },
  row: {
    ...pill,
    width: '100%',
    height: 44,
    padding: '0 12px',
    gap: 12,
    border: 'none',
    borderRadius: 12,
    background: 'none',
    fontWeight: 500,
  },
  tile: {
    display: 'flex',
    flexDirection: 'column',
    alignItems: 'center',
    gap: 6,
    width: 64,
    border: 'none',
    background: 'none',
    padding: 0,
    cursor: 'pointer',
    color: color.textBody,
    font: 'inherit',
  },
};

// a chip's name stops at 64 px (the bar's layout counts it so); the full name stays in the sheet and the panel
const labelStyle: CSSProperties = { maxWidth: `${64 / 13}em`, overflow: 'hidden', textOverflow: 'ellipsis' };
const tileLabelStyle: CSSProperties = { fontSize: 12, textAlign: 'center' };
const tileStyle: CSSProperties = {
  position: 'relative',
  width: 56,
  height: 56,
  borderRadius: 16,
  background: color.bgSubtle,
  display: 'flex',
  alignItems: 'center',
  justifyContent: 'center',
};
const glyphStyle: CSSProperties = {
  display: 'inline-flex',
  width: 18,
  height: 18,
  borderRadius: 9,
  overflow: 'hidden',
  background: color.bgSurface,
  boxShadow: `0 0 0 1.5px ${color.bgSubtle}`,
};
const figureStyle: CSSProperties = { display: 'inline-flex', alignSelf: 'center' };
const badgeStyle: CSSProperties = {
  position: 'absolute',
  width: 7,
  height: 7,
  borderRadius: 4,
  background: color.danger,
};
const badgePlace: Record<QuickBarEntryVariant, CSSProperties> = {
  chip: { top: 2, right: 4 },
  icon: { top: 1, right: 1 },
  row: { top: 10, left: 30 },
  tile: { top: 4, right: 4 },
  glyph: {},
  figure: {},
};
