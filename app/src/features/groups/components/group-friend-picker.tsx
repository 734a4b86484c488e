import { canAddGroupMember, filterGroupFriends, type GroupFriendRecord } from '@lurq/core';
import type { CollaborationGroup } from '@lurq/schemas';
import { useEffect, useState } from 'react';
import { Button } from '../../../ui/primitives/button';
import { Spinner } from '../../../ui/primitives/spinner';
import { useI18n } from '../../../ui/i18n/i18n';
import { color } from '../../../ui/tokens/color';

/** The friend list of the add step: search, members marked, the limit note, and the choice to add. */
export function GroupFriendPicker({
  group,
  loadFriends,
  busy,
  onConfirm,
}: {
  group: CollaborationGroup;
  loadFriends: () => Promise<GroupFriendRecord[]>;
  busy: boolean;
  onConfirm: (userNos: string[]) => void;
}) {
  const { t } = useI18n();
  const [friends, setFriends] = useState<GroupFriendRecord[] | null>(null);
  const [query, setQuery] = useState('');
  const [chosen, setChosen] = useState<readonly string[]>([]);
  useEffect(() => {
    let live = true;
    loadFriends().then(
      (list) => live && setFriends(list),
      () => live && setFriends([]),
    );
    return () => {
      live = false;
    };
  }, [loadFriends]);
  const members = new Set(group.members.map((member) => member.userNo));
  const room = canAddGroupMember(group.members.length + chosen.length, group.memberLimit);
  if (!friends) return <Spinner size={24} />;
  return (
    <div style={{ display: 'grid', gap: 10 }}>
      <input
        value={query}
        placeholder={t('collaboration.friendSearch')}
        onChange={(event) => setQuery(event.target.value)}
        style={{
          padding: '10px 14px',
          borderRadius: 12,
          border: `1px solid ${color.borderSubtle}`,
          background: color.bgSurface,
          color: color.textPrimary,
          font: 'inherit',
        }}
      />
      <p style={{ margin: 0, fontSize: 12, color: color.textSecondary }}>
        {t('collaboration.full', { limit: group.memberLimit })}
      </p>
      {friends.length === 0 ? <p style={{ color: color.textSecondary }}>{t('collaboration.noFriends')}</p> : null}
      {filterGroupFriends(friends, query).map((friend) => {
        const inGroup = members.has(friend.userNo);
        const picked = chosen.includes(friend.userNo);
        const unavailable = inGroup || Boolean(friend.unavailableReason);
        return (
          <label
            key={friend.userNo}
            data-friend={friend.userNo}
            style={{ display: 'flex', alignItems: 'center', gap: 10, padding: '8px 4px', color: color.textPrimary }}
          >
            <input
              type="checkbox"
              checked={inGroup || picked}
              disabled={unavailable || (!picked && !room)}
              onChange={() =>
                setChosen((list) => (picked ? list.filter((id) => id !== friend.userNo) : [...list, friend.userNo]))
              }
            />
            <span style={{ flex: 1 }}>{friend.nickname ?? friend.privateChatTitle ?? friend.userNo}</span>
            {inGroup ? (
              <span style={{ fontSize: 12, color: color.textSecondary }}>{t('collaboration.inGroup')}</span>
            ) : null}
          </label>
        );
      })}
      <Button
        title={t('collaboration.addConfirm')}
        busy={busy}
        disabled={chosen.length === 0}
        fullWidth
        onPress={() => onConfirm([...chosen])}
      />
    </div>
  );
}
