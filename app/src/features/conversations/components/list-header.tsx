import { useRef, useState } from 'react';
import { useNavigate } from 'react-router';
import { useRouteAvailable } from '../../../app/feature-api/layout-hooks';
import { Icon } from '../../../ui/icons/icon';
import { IconButton } from '../../../ui/primitives/icon-button';
import { useI18n } from '../../../ui/i18n/i18n';
import { color } from '../../../ui/tokens/color';
import { RowMenu, type RowMenuState } from './row-menu';

export interface ListHeaderProps {
  hasUnread: boolean;
  onMarkAllRead(): void;
  /** Whether the server lets people create collaboration groups now. */
  groupCreation: boolean;
}

/** "Messages", mark all read while something is unread, and the add button when a screen behind it exists. */
export function ListHeader({ hasUnread, onMarkAllRead, groupCreation }: ListHeaderProps) {
  const { t } = useI18n();
  const navigate = useNavigate();
  const addFriends = useRouteAvailable('add-friends/index');
  const newGroup = useRouteAvailable('groups/create') && groupCreation;
  const [menu, setMenu] = useState<RowMenuState | null>(null);
  const addButton = useRef<HTMLSpanElement>(null);

  const add = () => {
    if (!newGroup) {
      void navigate('/add-friends');
      return;
    }
    const box = addButton.current?.getBoundingClientRect();
    setMenu({
      x: box ? box.right - 180 : 0,
      y: box ? box.bottom + 4 : 0,
      items: [
        ...(addFriends
          ? [{ id: 'add-friends', label: t('conversations.addLabel'), onPress: () => void navigate('/add-friends') }]
          : []),
        { id: 'new-group', label: t('collaboration.createMenu'), onPress: () => void navigate('/groups/create') },
      ],
    });
  };

  return (
    <header
      style={{ display: 'flex', alignItems: 'center', gap: 8, height: 56, padding: '0 12px 0 16px', flexShrink: 0 }}
    >
      <h1 style={{ flex: 1, margin: 0, fontSize: 22, fontWeight: 700, color: color.textPrimary }}>
        {t('conversations.title')}
      </h1>
      {hasUnread ? (
        <button
          type="button"
          onClick={onMarkAllRead}
          style={{
            display: 'inline-flex',
            alignItems: 'center',
            gap: 4,
            height: 32,
            padding: '0 10px',
            border: 'none',
            borderRadius: 16,
            background: color.bgSubtle,
            color: color.textBody,
            font: 'inherit',
            fontSize: 13,
            fontWeight: 500,
            cursor: 'pointer',
          }}
        >
          <Icon name="check-circle" size={16} color={color.textSecondary} />
          {t('conversations.markAllRead')}
        </button>
      ) : null}
      {addFriends || newGroup ? (
        <span ref={addButton} style={{ display: 'inline-flex' }}>
          <IconButton icon="plus" label={t('conversations.addLabel')} variant="soft" size={36} onPress={add} />
        </span>
      ) : null}
      <RowMenu menu={menu} onClose={() => setMenu(null)} />
    </header>
  );
}
