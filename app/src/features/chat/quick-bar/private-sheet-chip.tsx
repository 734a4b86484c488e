import type { ChatHeaderEntryProps } from '../../../app/feature-api/feature-manifest';
import { useCoreStore } from '../../../app/feature-api/app-services';
import { useIslandCapabilities } from '../../../app/feature-api/messaging-hooks';
import { Avatar } from '../../../ui/avatar/avatar';
import { useI18n } from '../../../ui/i18n/i18n';
import { color } from '../../../ui/tokens/color';
import { fontSize } from '../../../ui/tokens/tokens';
import { usePrivateSheetControl } from '../private-sheet/private-sheet-context';

/** The quick-bar chip of a group chat that opens the island's private chat with its octopus in a sheet. */
export function PrivateSheetChip({ conversationId, conversationType }: ChatHeaderEntryProps) {
  const { t } = useI18n();
  const sheet = usePrivateSheetControl();
  const can = useIslandCapabilities(conversationId);
  const island = useCoreStore('conversations', (s) => s.groups.find((i) => i.conversationId === conversationId));
  if (!sheet || conversationType !== 'GROUP' || !island?.spaceNo || !can('direct_ai')) return null;
  const agent = island.members.find((member) => member.participantType === 'AI_AGENT');
  const unread = (island.directAi?.unreadCount ?? 0) > 0;
  return (
    <button
      type="button"
      data-testid="quick-bar-private"
      aria-busy={sheet.busy || undefined}
      onClick={sheet.request}
      style={{
        position: 'relative',
        flexShrink: 0,
        display: 'flex',
        alignItems: 'center',
        gap: 6,
        height: 30,
        padding: '0 12px 0 6px',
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
      <Avatar kind="ai" avatar={agent?.avatar ?? null} name={agent?.displayName ?? ''} size={20} />
      {t('chat.quickBar.private')}
      {unread ? (
        <span
          data-testid="quick-bar-private-unread"
          aria-hidden
          style={{
            position: 'absolute',
            top: 2,
            right: 4,
            width: 7,
            height: 7,
            borderRadius: 4,
            background: color.danger,
          }}
        />
      ) : null}
    </button>
  );
}
