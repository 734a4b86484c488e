import type { ChatHeaderEntryProps } from '../../../app/feature-api/feature-manifest';
import { useIslandCapabilities } from '../../../app/feature-api/messaging-hooks';
import { useI18n } from '../../../ui/i18n/i18n';
import { color } from '../../../ui/tokens/color';
import { fontSize } from '../../../ui/tokens/tokens';
import { useManagedIsland } from '../hooks/use-managed-island';
import { usePrivateChatOpener } from '../hooks/use-private-chat-opener';

/** The quick-bar chip of a group chat that opens the island's private chat with its octopus. */
export function PrivateChatChip({ conversationId, conversationType }: ChatHeaderEntryProps) {
  const can = useIslandCapabilities(conversationId);
  const { island } = useManagedIsland(conversationId);
  if (conversationType !== 'GROUP' || !island || island.conversationId !== conversationId || !can('direct_ai')) {
    return null;
  }
  return <OpenPrivateChat island={island} />;
}

function OpenPrivateChat({ island }: { island: Parameters<typeof usePrivateChatOpener>[0] }) {
  const { t } = useI18n();
  const agentName =
    island.members.find((member) => member.participantType === 'AI_AGENT')?.displayName || t('group.mascotName');
  const open = usePrivateChatOpener(island, agentName);
  return (
    <button
      type="button"
      data-testid="quick-bar-private"
      onClick={open}
      style={{
        flexShrink: 0,
        height: 30,
        padding: '0 12px',
        borderRadius: 15,
        border: `1px solid ${color.borderDefault}`,
        background: color.bgSubtle,
        color: color.textPrimary,
        fontSize: fontSize.sm,
        fontWeight: 600,
        whiteSpace: 'nowrap',
        cursor: 'pointer',
      }}
    >
      {t('chat.quickBar.private')}
    </button>
  );
}
