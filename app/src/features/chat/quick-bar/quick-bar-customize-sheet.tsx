import { QUICK_BAR_MAX_PINS, quickBarItemState, type QuickBarSubmitIntent } from '@lurq/core';
import { useState } from 'react';
import { Button } from '../../../ui/primitives/button';
import { BottomSheet } from '../../../ui/sheet/bottom-sheet';
import { useI18n } from '../../../ui/i18n/i18n';
import { color } from '../../../ui/tokens/color';
import { fontSize } from '../../../ui/tokens/tokens';
import type { QuickBarHostValue } from './quick-bar-host';
import { useQuickBarItemName } from './quick-bar-names';

const small = { fontSize: fontSize.sm, color: color.textSecondary } as const;
const row = { display: 'flex', alignItems: 'center', gap: 8, minHeight: 36 } as const;

/** Orders, removes and adds the pins of this chat's bar; the offered entries are those this build can open. */
export function QuickBarCustomizeSheet(props: {
  visible: boolean;
  host: QuickBarHostValue;
  submit(intent: QuickBarSubmitIntent): void;
  onClose(): void;
}) {
  const { t } = useI18n();
  const nameOf = useQuickBarItemName('sheet');
  const [announce, setAnnounce] = useState('');
  const [confirming, setConfirming] = useState(false);
  const { snapshot } = props.host;
  const available = props.host.available.map((entry) => entry.id);
  const pinned = snapshot.pinned;
  const custom = snapshot.mode === 'custom';
  const unpinned = available.filter((item) => !pinned.includes(item));
  const full = pinned.length >= QUICK_BAR_MAX_PINS;
  const move = (index: number, by: number) => {
    const items = [...pinned];
    const [item] = items.splice(index, 1);
    items.splice(index + by, 0, item!);
    props.submit({ type: 'reorder', items });
    setAnnounce(
      t('chat.quickBar.itemPosition', { name: nameOf(item!), position: index + by + 1, count: items.length }),
    );
  };
  const restoreNames = snapshot.defaultPinned.map(nameOf).join(t('chat.quickBar.nameSeparator'));
  return (
    <BottomSheet visible={props.visible} onClose={props.onClose} maxWidth={480}>
      <div data-testid="quick-bar-sheet" style={{ display: 'flex', flexDirection: 'column', gap: 12, padding: 16 }}>
        <div style={{ fontSize: fontSize.lg, fontWeight: 600, color: color.textPrimary }}>
          {t(custom ? 'chat.quickBar.modeCustom' : 'chat.quickBar.modeDefault')}
        </div>
        <div style={small}>{t(custom ? 'chat.quickBar.descriptionChat' : 'chat.quickBar.description')}</div>
        {props.host.agentSwitch ? <div style={small}>{t('chat.quickBar.fixedAgent')}</div> : null}
        <div style={{ ...small, fontWeight: 600 }}>
          {t('chat.quickBar.onBar', { count: pinned.length, max: QUICK_BAR_MAX_PINS })}
        </div>
        <ul style={{ listStyle: 'none', margin: 0, padding: 0 }}>
          {pinned.map((item, index) => (
            <li key={item} data-item-id={item} style={row}>
              <span style={{ flex: 1, color: color.textPrimary }}>{nameOf(item)}</span>
              <UnavailableMark host={props.host} item={item} />
              <Button
                size="sm"
                variant="ghost"
                title={t('chat.quickBar.moveUp')}
                disabled={index === 0}
                onPress={() => move(index, -1)}
              />
              <Button
                size="sm"
                variant="ghost"
                title={t('chat.quickBar.moveDown')}
                disabled={index === pinned.length - 1}
                onPress={() => move(index, 1)}
              />
              <Button
                size="sm"
                variant="ghost"
                title={t('chat.quickBar.remove')}
                onPress={() => props.submit({ type: 'unpin', item })}
              />
            </li>
          ))}
        </ul>
        {pinned.length > 0 && !pinned.some((item) => available.includes(item)) ? (
          <div data-testid="quick-bar-none-available" style={small}>
            {t('chat.quickBar.noneAvailable')}
          </div>
        ) : null}
        <div role="status" aria-live="polite" style={small}>
          {announce}
        </div>
        {unpinned.length > 0 ? (
          <>
            <div style={{ ...small, fontWeight: 600 }}>{t('chat.quickBar.inPlus')}</div>
            <div style={small}>{t('chat.quickBar.features')}</div>
            <ul style={{ listStyle: 'none', margin: 0, padding: 0 }}>
              {unpinned.map((item) => (
                <li key={item} data-item-id={item} style={row}>
                  <span style={{ flex: 1, color: color.textPrimary }}>{nameOf(item)}</span>
                  <Button
                    size="sm"
                    variant="secondary"
                    disabled={full}
                    title={t(full ? 'chat.quickBar.full' : 'chat.quickBar.pin')}
                    onPress={() => props.submit({ type: 'pin', item })}
                  />
                </li>
              ))}
            </ul>
          </>
        ) : null}
        {custom ? (
          <>
            <Button
              variant="secondary"
              title={t('chat.quickBar.useDefault')}
              onPress={() => props.submit({ type: 'use_default' })}
            />
            {confirming ? (
              <div
                role="alertdialog"
                aria-label={t('chat.quickBar.setDefaultTitle')}
                style={{ display: 'flex', flexDirection: 'column', gap: 8 }}
              >
                <div style={{ fontWeight: 600, color: color.textPrimary }}>{t('chat.quickBar.setDefaultTitle')}</div>
                <div style={small}>{t('chat.quickBar.setDefaultBody')}</div>
                <Button
                  title={t('chat.quickBar.setDefaultConfirm')}
                  onPress={() => {
                    setConfirming(false);
                    props.submit({ type: 'set_default' });
                  }}
                />
              </div>
            ) : (
              <Button variant="secondary" title={t('chat.quickBar.setDefault')} onPress={() => setConfirming(true)} />
            )}
          </>
        ) : null}
        <Button
          variant="ghost"
          title={t('chat.quickBar.restoreDefaults', { names: restoreNames })}
          onPress={() => props.submit({ type: 'reset' })}
        />
        <Button title={t('chat.quickBar.done')} onPress={props.onClose} />
      </div>
    </BottomSheet>
  );
}

/**
 * Why a pin does not show on this chat's bar (see `quickBarItemState`).
 */
function UnavailableMark({ host, item }: { host: QuickBarHostValue; item: string }) {
  const { t } = useI18n();
  const state = quickBarItemState(item, host.availability);
  if (state === 'available') return null;
  const key = `chat.quickBar.${state}`;
  return (
    <span data-testid="quick-bar-unavailable" data-reason={key} style={small}>
      {t(key)}
    </span>
  );
}
