import { PageModal } from '../../../ui/page-modal/page-modal';
import { color } from '../../../ui/tokens/color';
import { shadowCss } from '../../../ui/tokens/tokens';

export interface RowMenuItem {
  id: string;
  label: string;
  danger?: boolean;
  onPress(): void;
}

export interface RowMenuState {
  x: number;
  y: number;
  items: readonly RowMenuItem[];
}

const WIDTH = 180;
const ITEM_HEIGHT = 40;
const EDGE = 8;

/** Where the menu goes: at the pointer, kept inside the window. */
export function menuPosition(x: number, y: number, count: number, viewport: { width: number; height: number }) {
  const height = count * ITEM_HEIGHT + 8;
  return {
    left: Math.max(EDGE, Math.min(x, viewport.width - WIDTH - EDGE)),
    top: Math.max(EDGE, Math.min(y, viewport.height - height - EDGE)),
  };
}

/** The right-click menu of a row; a click outside it or Escape closes it. */
export function RowMenu({ menu, onClose }: { menu: RowMenuState | null; onClose(): void }) {
  const position = menu
    ? menuPosition(menu.x, menu.y, menu.items.length, { width: window.innerWidth, height: window.innerHeight })
    : null;
  return (
    <PageModal visible={menu !== null} onRequestClose={onClose}>
      {menu && position ? (
        <div
          data-row-menu-backdrop
          onMouseDown={onClose}
          onContextMenu={(event) => {
            event.preventDefault();
            onClose();
          }}
          style={{ position: 'absolute', inset: 0 }}
        >
          <div
            role="menu"
            onMouseDown={(event) => event.stopPropagation()}
            style={{
              position: 'absolute',
              ...position,
              width: WIDTH,
              padding: 4,
              borderRadius: 12,
              background: color.bgElevated,
              border: `1px solid ${color.borderCard}`,
              boxShadow: shadowCss('md'),
              boxSizing: 'border-box',
            }}
          >
            {menu.items.map((item) => (
              <button
                key={item.id}
                type="button"
                role="menuitem"
                onClick={() => {
                  onClose();
                  item.onPress();
                }}
                style={{
                  display: 'block',
                  width: '100%',
                  height: ITEM_HEIGHT,
                  padding: '0 12px',
                  border: 'none',
                  borderRadius: 8,
                  background: 'transparent',
                  textAlign: 'left',
                  font: 'inherit',
                  fontSize: 14,
                  color: item.danger ? color.danger : color.textPrimary,
                  cursor: 'pointer',
                }}
              >
                {item.label}
              </button>
            ))}
          </div>
        </div>
      ) : null}
    </PageModal>
  );
}
