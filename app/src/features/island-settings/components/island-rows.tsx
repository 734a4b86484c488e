import {
  clearConversationHistory,
  ISLAND_NAME_MAX_UNITS,
  NICKNAME_MAX_CHARS,
  t as translate,
  type IslandSummary,
} from '@lurq/core';
import { useNavigate } from 'react-router';
import { useAppServices, useCoreStore, useHasRoute } from '../../../app/feature-api/app-services';
import { confirmClearConversationHistory } from '../../../ui/dialogs/confirm-clear-history';
import { useI18n } from '../../../ui/i18n/i18n';
import { MeRow } from '../../../ui/primitives/settings-kit';
import { Toggle } from '../../../ui/primitives/toggle';
import { showToast } from '../../../ui/toast/toast-store';
import { color } from '../../../ui/tokens/color';
import { fontSize } from '../../../ui/tokens/tokens';
import { useIslandEdits } from '../hooks/use-island-edits';
import type { NameEditRequest } from './name-edit-sheet';

type OpenEdit = (request: NameEditRequest) => void;

export function IslandNameRow({ island, openEdit }: { island: IslandSummary; openEdit: OpenEdit }) {
  const { t } = useI18n();
  const edits = useIslandEdits(island);
  return (
    <MeRow
      title={t('group.islandName')}
      value={island.displayName}
      onPress={() =>
        openEdit({
          title: t('group.islandName'),
          initial: island.displayName,
          limit: ISLAND_NAME_MAX_UNITS,
          nickname: false,
          save: edits.renameIsland,
        })
      }
    />
  );
}

export function MyNicknameRow({ island, openEdit }: { island: IslandSummary; openEdit: OpenEdit }) {
  const { t } = useI18n();
  const edits = useIslandEdits(island);
  const mine = island.members[0]?.displayName ?? '';
  return (
    <MeRow
      title={t('group.myNickname')}
      value={mine}
      onPress={() =>
        openEdit({
          title: t('group.myNickname'),
          initial: mine,
          limit: NICKNAME_MAX_CHARS,
          nickname: true,
          save: edits.renameMe,
        })
      }
    />
  );
}

export function AgentNameRow({ island, openEdit }: { island: IslandSummary; openEdit: OpenEdit }) {
  const { t } = useI18n();
  const edits = useIslandEdits(island);
  const name = island.members.find((member) => member.participantType === 'AI_AGENT')?.displayName ?? '';
  return (
    <MeRow
      title={t('group.agentName')}
      value={name}
      onPress={() =>
        openEdit({
          title: t('group.agentName'),
          initial: name,
          limit: NICKNAME_MAX_CHARS,
          nickname: true,
          save: edits.renameAgent,
        })
      }
    />
  );
}

export function PinRow({ conversationId }: { conversationId: string }) {
  const { t } = useI18n();
  const { stores } = useAppServices();
  const pinned = useCoreStore('islandPins', (s) => s.pinned[conversationId] === true);
  return (
    <div
      style={{
        display: 'flex',
        alignItems: 'center',
        gap: 12,
        minHeight: 52,
        padding: '0 16px',
        borderBottom: `1px solid ${color.borderHairline}`,
      }}
    >
      <span style={{ flex: 1, color: color.textPrimary, fontSize: fontSize.base }}>{t('group.pin')}</span>
      <Toggle
        value={pinned}
        label={t('group.pin')}
        onChange={(next) => void stores.islandPins.getState().setPin(conversationId, next)}
      />
    </div>
  );
}

/** Search (once a screen for it exists) and clearing the chat's history for me. */
export function HistoryRows({
  conversationId,
  kind,
  canSearch,
}: {
  conversationId: string;
  kind: 'group' | 'dm';
  canSearch: boolean;
}) {
  const { t } = useI18n();
  const navigate = useNavigate();
  const { core } = useAppServices();
  const searchScreen = useHasRoute('chat-search/[conversationId]');
  const clear = () =>
    confirmClearConversationHistory(() => {
      void clearConversationHistory(core.messaging, conversationId).then((done) =>
        done
          ? showToast(translate('group.clearHistoryDone'), { appearance: 'success' })
          : showToast(translate('group.clearHistoryFailed')),
      );
    });
  return (
    <>
      {canSearch && searchScreen ? (
        <MeRow
          title={t('group.searchHistory')}
          onPress={() => void navigate(`/chat-search/${encodeURIComponent(conversationId)}?kind=${kind}`)}
        />
      ) : null}
      <MeRow title={t('group.rowClearHistory')} onPress={clear} />
    </>
  );
}
