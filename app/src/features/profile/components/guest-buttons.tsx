import type { FriendState } from '@lurq/schemas';
import type { ProfileOpenSpec } from '@lurq/core';
import { useI18n } from '../../../ui/i18n/i18n';
import { Button } from '../../../ui/primitives/button';
import { color } from '../../../ui/tokens/color';
import { fontSize } from '../../../ui/tokens/tokens';
import type { GuestActions } from '../hooks/use-guest-actions';

/** The buttons under another user's card, by their relation and how the page was opened. */
export function GuestButtons(props: {
  state: FriendState;
  spec: ProfileOpenSpec;
  actions: GuestActions;
  onMessage(): void;
}) {
  const { t } = useI18n();
  const { state, spec, actions } = props;
  const kind = spec.apply?.kind ?? 'none';
  const row = (children: React.ReactNode) => (
    <div style={{ display: 'flex', gap: 12, padding: '0 24px 16px', justifyContent: 'center' }}>{children}</div>
  );
  if (kind === 'incoming' && state !== 'FRIENDS' && state !== 'SELF' && state !== 'BLOCKED') {
    return row(
      <>
        <Button title={t('card.guest.ignore')} variant="secondary" disabled={actions.busy} onPress={actions.ignore} />
        <Button title={t('addFriends.accept')} busy={actions.busy} onPress={actions.accept} />
      </>,
    );
  }
  if (state === 'NONE' && kind !== 'none' && kind !== 'incoming') {
    const direct = spec.apply?.kind === 'token' && spec.apply.inviteState === 'READY';
    return (
      <div style={{ display: 'grid', gap: 8, justifyItems: 'center', paddingBottom: 16 }}>
        {row(
          <Button
            title={t(direct ? 'card.guest.addDirect' : 'dock.friendAdd')}
            busy={actions.busy}
            onPress={actions.add}
          />,
        )}
        {direct ? (
          <span style={{ color: color.textSecondary, fontSize: fontSize.sm }}>{t('card.guest.invitedHint')}</span>
        ) : null}
      </div>
    );
  }
  if (state === 'PENDING_SENT') return row(<Button title={t('card.guest.sent')} variant="secondary" disabled />);
  if (state === 'FRIENDS' && !spec.hideMessage)
    return row(<Button title={t('card.guest.message')} onPress={props.onMessage} />);
  return null;
}
