import { useRef, useState, type PointerEvent, type ReactNode } from 'react';
import { Button } from '../../../ui/primitives/button';
import { BottomSheet } from '../../../ui/sheet/bottom-sheet';
import { useI18n } from '../../../ui/i18n/i18n';
import { color } from '../../../ui/tokens/color';
import { fontSize } from '../../../ui/tokens/tokens';
import { useQuickBarHost } from './quick-bar-host';
import { useQuickBarItemName } from './quick-bar-names';
import { usePersonalHintPending } from './use-personal-quick-bar';

const LONG_PRESS_MS = 350;
const LONG_PRESS_SLOP_PX = 8;

/**
 * Opens the pin menu on a right-click, or on a press held still for a moment; the click that ends a long press
 * does not also open the entry.
 */
export function PinPressTarget(props: {
  item: string;
  onMenu(item: string): void;
  children: ReactNode;
  /** Fills the row it is in (the stack sheet's rows). */
  block?: boolean;
  testId?: string;
}) {
  const press = useRef<{ x: number; y: number; timer: ReturnType<typeof setTimeout> } | null>(null);
  const longPressed = useRef(false);
  const cancel = () => {
    if (press.current) clearTimeout(press.current.timer);
    press.current = null;
  };
  return (
    <span
      data-testid={props.testId ?? 'quick-bar-pin'}
      data-item-id={props.item}
      style={{ display: props.block ? 'flex' : 'inline-flex', flexShrink: 0 }}
      onContextMenu={(event) => {
        event.preventDefault();
        cancel();
        props.onMenu(props.item);
      }}
      onClickCapture={(event) => {
        if (!longPressed.current) return;
        longPressed.current = false;
        event.stopPropagation();
        event.preventDefault();
      }}
      onPointerDown={(event: PointerEvent) => {
        if (event.button !== 0) return;
        cancel();
        longPressed.current = false;
        press.current = {
          x: event.clientX,
          y: event.clientY,
          timer: setTimeout(() => {
            press.current = null;
            longPressed.current = true;
            props.onMenu(props.item);
          }, LONG_PRESS_MS),
        };
      }}
      onPointerMove={(event: PointerEvent) => {
        const start = press.current;
        if (start && Math.hypot(event.clientX - start.x, event.clientY - start.y) > LONG_PRESS_SLOP_PX) cancel();
      }}
      onPointerUp={cancel}
      onPointerCancel={cancel}
      onPointerLeave={cancel}
    >
      {props.children}
    </span>
  );
}

/** What can be done with one entry: pin or remove it, or go on to the customisation sheet. */
export function QuickBarEntryMenu(props: {
  item: string | null;
  pinned: readonly string[];
  custom: boolean;
  onPin(item: string): void;
  onRemove(item: string): void;
  onEdit(): void;
  onClose(): void;
}) {
  const { t } = useI18n();
  const nameOf = useQuickBarItemName();
  const [shown, setShown] = useState<string | null>(null);
  const hintPending = usePersonalHintPending(props.item !== null);
  const item = props.item ?? shown;
  if (props.item && props.item !== shown) setShown(props.item);
  const position = item ? props.pinned.indexOf(item) : -1;
  return (
    <BottomSheet visible={props.item !== null} onClose={props.onClose} onClosed={() => setShown(null)} maxWidth={420}>
      {item ? (
        <div data-testid="quick-bar-menu" style={{ display: 'flex', flexDirection: 'column', gap: 12, padding: 16 }}>
          <EntryFigure item={item} />
          <div style={{ fontSize: fontSize.lg, fontWeight: 600, color: color.textPrimary }}>{nameOf(item)}</div>
          <div style={{ fontSize: fontSize.sm, color: color.textSecondary }}>
            {position >= 0 ? t('chat.quickBar.position', { position: position + 1 }) : t('chat.quickBar.notPinned')}
          </div>
          {props.custom || hintPending ? (
            <div style={{ fontSize: fontSize.sm, color: color.textSecondary }}>
              {t(props.custom ? 'chat.quickBar.chatOnlyHint' : 'chat.quickBar.personalHint')}
            </div>
          ) : null}
          {position >= 0 ? (
            <Button variant="secondary" title={t('chat.quickBar.remove')} onPress={() => props.onRemove(item)} />
          ) : (
            <Button title={t('chat.quickBar.pin')} onPress={() => props.onPin(item)} />
          )}
          <Button variant="secondary" title={t('chat.quickBar.edit')} onPress={props.onEdit} />
        </div>
      ) : null}
    </BottomSheet>
  );
}

/** The entry's own picture, large, when this build draws the entry. */
function EntryFigure({ item }: { item: string }) {
  const host = useQuickBarHost();
  const Component = host?.entryOf(item)?.Component;
  if (!host || !Component) return null;
  return <Component conversationId={host.conversationId} conversationType={host.conversationType} variant="figure" />;
}
