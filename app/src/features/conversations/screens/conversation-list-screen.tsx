import { canChangePins, collectUnreadConversationIds } from '@lurq/core';
import { useState, type MouseEvent } from 'react';
import { useNavigate } from 'react-router';
import { useAppServices, useCoreStore, useListHeaderSlots } from '../../../app/feature-api/app-services';
import { useEnsureConversationsLoaded } from '../../../app/feature-api/messaging-hooks';
import { useRouteAvailable, useSplitLayout } from '../../../app/feature-api/layout-hooks';
import { useI18n } from '../../../ui/i18n/i18n';
import { color } from '../../../ui/tokens/color';
import { ArchivedCard } from '../components/archived-card';
import { IslandCard } from '../components/island-card';
import { ListHeader } from '../components/list-header';
import { EmptyIslandsCard, LoadFailed, RefreshIndicator } from '../components/list-states';
import { RowMenu, type RowMenuItem, type RowMenuState } from '../components/row-menu';
import { SearchEntry } from '../components/search-entry';
import { WaitingGroupCards } from '../components/waiting-group-cards';
import { useGroupCreation } from '../hooks/use-group-creation';
import { useIslandCards } from '../hooks/use-island-cards';
import { useListActions } from '../hooks/use-list-actions';
import { useListFocused } from '../hooks/use-list-focus';
import { useListScroll } from '../hooks/use-list-scroll';
import { useOpenConversation } from '../hooks/use-open-conversation';
import { usePinnedIslandsSync } from '../hooks/use-pinned-islands-sync';
import { usePullToRefresh } from '../hooks/use-pull-to-refresh';
import type { GroupRowModel, RowModel } from '../model/row-models';

/** `ConversationList`: the messages tab. */
export default function ConversationListScreen() {
  const { t } = useI18n();
  const { stores } = useAppServices();
  const navigate = useNavigate();
  useEnsureConversationsLoaded();
  const focused = useListFocused();
  usePinnedIslandsSync(focused);
  const creation = useGroupCreation(focused);
  const layout = useSplitLayout();
  const open = useOpenConversation(layout);
  const actions = useListActions();
  const status = useCoreStore('conversations', (s) => s.status);
  const hasUnread = useCoreStore(
    'conversations',
    (s) => collectUnreadConversationIds([...s.groups, ...s.archivedGroups]).length > 0,
  );
  const selectedId = useCoreStore('splitPane', (s) => s.conversationId);
  const pinsChangeable = useCoreStore('islandPins', canChangePins);
  const { ordered, cards, archived } = useIslandCards();
  const slots = useListHeaderSlots('conversations');
  const search = useRouteAvailable('conversations/search');
  const archive = useRouteAvailable('archive/[spaceNo]');
  const [menu, setMenu] = useState<RowMenuState | null>(null);
  const { container, onScroll } = useListScroll(status === 'ready' || cards.length > 0, ordered);
  const pull = usePullToRefresh(actions.refresh);

  const openRow = (row: RowModel) => open(row.conversationId, row.kind);
  const showMenu = (row: RowModel, event: MouseEvent) => {
    const items: RowMenuItem[] = [];
    if (row.kind === 'group' && pinsChangeable) {
      const pinned = (row as GroupRowModel).pinned;
      items.push({
        id: 'pin',
        label: t(pinned ? 'conversations.unpinAction' : 'conversations.pinAction'),
        onPress: () => actions.togglePin(row.conversationId),
      });
    }
    if (row.kind === 'dm') {
      items.push({
        id: 'hide',
        label: t('conversations.hideDmAction'),
        onPress: () => void actions.hideDm(row.conversationId),
      });
    }
    if (items.length > 0) setMenu({ x: event.clientX, y: event.clientY, items });
  };

  return (
    <div style={{ height: '100%', display: 'flex', flexDirection: 'column', background: color.bgListDeep }}>
      <ListHeader hasUnread={hasUnread} onMarkAllRead={actions.markAllRead} groupCreation={creation.enabled} />
      {search ? <SearchEntry /> : null}
      <div
        ref={container}
        data-conversation-list
        onScroll={onScroll}
        onWheel={pull.onWheel}
        style={{ flex: 1, minHeight: 0, overflowY: 'auto', paddingBottom: 12 }}
      >
        {slots.map((slot) => (
          <slot.Component key={slot.id} />
        ))}
        {status === 'loading' || pull.refreshing ? <RefreshIndicator /> : null}
        {status === 'error' ? <LoadFailed onRetry={() => void stores.conversations.getState().load()} /> : null}
        {status === 'ready' && cards.length === 0 && archived.length === 0 ? <EmptyIslandsCard /> : null}
        <WaitingGroupCards groups={creation.waiting} />
        {cards.map((card) => (
          <IslandCard
            key={card.spaceNo}
            card={card}
            selectedId={layout.mode === 'split' ? selectedId : null}
            onOpen={openRow}
            onMenu={showMenu}
          />
        ))}
        {archived.map((card) => (
          <ArchivedCard
            key={card.spaceNo}
            card={card}
            onOpen={archive ? () => void navigate(`/archive/${encodeURIComponent(card.spaceNo)}`) : null}
          />
        ))}
      </div>
      <RowMenu menu={menu} onClose={() => setMenu(null)} />
    </div>
  );
}
