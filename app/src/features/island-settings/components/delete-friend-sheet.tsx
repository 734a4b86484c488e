import { useState } from 'react';
import { useI18n } from '../../../ui/i18n/i18n';
import { Button } from '../../../ui/primitives/button';
import { Toggle } from '../../../ui/primitives/toggle';
import { BottomSheet } from '../../../ui/sheet/bottom-sheet';
import { color } from '../../../ui/tokens/color';
import { fontSize, weight } from '../../../ui/tokens/tokens';

/** Removing a friend; keeping the island's history as an archive is on unless the island cannot archive. */
export function DeleteFriendSheet(props: {
  visible: boolean;
  offerKeep: boolean;
  onClose(): void;
  onConfirm(keep: boolean): void;
}) {
  const { t } = useI18n();
  const [keep, setKeep] = useState(true);
  return (
    <BottomSheet visible={props.visible} onClose={props.onClose}>
      <div role="dialog" aria-label={t('group.deleteFriend')} style={{ padding: 20, display: 'grid', gap: 16 }}>
        <h2 style={{ margin: 0, fontSize: fontSize.md, fontWeight: weight.bold, color: color.textPrimary }}>
          {t('group.deleteFriendConfirmTitle')}
        </h2>
        {props.offerKeep ? (
          <label style={{ display: 'flex', alignItems: 'center', gap: 12, color: color.textPrimary }}>
            <span style={{ flex: 1 }}>{t('group.deleteFriendKeepOption')}</span>
            <Toggle value={keep} label={t('group.deleteFriendKeepOption')} onChange={setKeep} />
          </label>
        ) : null}
        <Button title={t('group.deleteFriend')} onPress={() => props.onConfirm(props.offerKeep && keep)} fullWidth />
        <Button title={t('common.cancel')} variant="secondary" onPress={props.onClose} fullWidth />
      </div>
    </BottomSheet>
  );
}
