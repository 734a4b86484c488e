import { QUICK_BAR_METRICS } from '@lurq/core';
import { BottomSheet } from '../../../ui/sheet/bottom-sheet';
import { useI18n } from '../../../ui/i18n/i18n';
import { color } from '../../../ui/tokens/color';
import { fontSize } from '../../../ui/tokens/tokens';
import { PinPressTarget } from './quick-bar-pin-menu';
import type { QuickBarHostValue } from './quick-bar-host';

/** The chip that gathers the pins the row has no room for, and the sheet that lists them. */
export function QuickBarStack(props: {
  host: QuickBarHostValue;
  items: readonly string[];
  open: boolean;
  onOpen(): void;
  onClose(): void;
}) {
  const { t } = useI18n();
  const { host } = props;
  const common = { conversationId: host.conversationId, conversationType: host.conversationType };
  const title = t('miniApp.pinnedMore', { count: props.items.length });
  const pressable = host.snapshot.enabled && host.snapshot.editable;
  return (
    <>
      <button
        type="button"
        data-testid="quick-bar-stack"
        aria-label={t('chat.quickBar.more')}
        aria-haspopup="dialog"
        title={title}
        onClick={props.onOpen}
        style={{
          flexShrink: 0,
          display: 'flex',
          alignItems: 'center',
          justifyContent: 'center',
          width: QUICK_BAR_METRICS.stackChip,
          height: 32,
          padding: 0,
          borderRadius: 16,
          border: `1px solid ${color.borderDefault}`,
          background: color.bgSubtle,
          cursor: 'pointer',
        }}
      >
        {props.items.slice(0, QUICK_BAR_METRICS.maxStackIcons).map((id, index) => {
          const Component = host.entryOf(id)!.Component;
          // each glyph tucks under the one before it
          return (
            <span key={id} style={{ display: 'inline-flex', marginLeft: index === 0 ? 0 : -8, zIndex: 3 - index }}>
              <Component {...common} variant="glyph" />
            </span>
          );
        })}
      </button>
      <BottomSheet visible={props.open} onClose={props.onClose} maxWidth={420}>
        <div data-testid="quick-bar-stack-sheet" style={{ display: 'flex', flexDirection: 'column', padding: 16 }}>
          <div style={{ fontSize: fontSize.lg, fontWeight: 600, color: color.textPrimary, marginBottom: 8 }}>
            {title}
          </div>
          {props.items.map((id) => {
            const Component = host.entryOf(id)!.Component;
            const row = <Component key={id} {...common} variant="row" onOpened={props.onClose} />;
            return pressable ? (
              <PinPressTarget key={id} item={id} onMenu={host.openMenu} block>
                {row}
              </PinPressTarget>
            ) : (
              row
            );
          })}
        </div>
      </BottomSheet>
    </>
  );
}
