import type { CollaborationGroup } from '@lurq/schemas';
import { Button } from '../../../ui/primitives/button';
import { useI18n } from '../../../ui/i18n/i18n';
import { color } from '../../../ui/tokens/color';

export interface WaitingRoomActions {
  copyLink(): void;
  newLink(): void;
  addFriends(): void;
  editDetails(): void;
  leave(): void;
}

/** Step 2: the group waits for a friend; the invite link, friends to add, the details and leaving. */
export function GroupWaitingRoom({
  group,
  busy,
  actions,
}: {
  group: CollaborationGroup;
  busy: boolean;
  actions: WaitingRoomActions;
}) {
  const { t } = useI18n();
  const owner = group.members.find((member) => member.owner);
  return (
    <div data-testid="group-waiting-room" data-group-no={group.groupNo} style={{ display: 'grid', gap: 12 }}>
      <h2 style={{ margin: 0, fontSize: 20, color: color.textPrimary }}>
        {t('collaboration.waitingOpeningNamed', { title: group.title ?? '' })}
      </h2>
      <p style={{ margin: 0, color: color.textBody, lineHeight: 1.5 }}>{t('collaboration.waitingChat')}</p>
      <Button title={t('collaboration.copyShareLink')} busy={busy} fullWidth onPress={actions.copyLink} />
      <Button
        variant="secondary"
        title={t('collaboration.newLink')}
        disabled={busy}
        fullWidth
        onPress={actions.newLink}
      />
      <Button
        variant="secondary"
        title={t('collaboration.add')}
        disabled={busy}
        fullWidth
        onPress={actions.addFriends}
      />
      {owner ? (
        <Button
          variant="secondary"
          title={t('collaboration.editDetails')}
          disabled={busy}
          fullWidth
          onPress={actions.editDetails}
        />
      ) : null}
      <Button
        variant="danger-outline"
        title={t('collaboration.leave')}
        disabled={busy}
        fullWidth
        onPress={actions.leave}
      />
    </div>
  );
}
