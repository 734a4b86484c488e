import type { QuickBarEntryProps } from '../../../app/feature-api/feature-manifest';
import { useCoreStore } from '../../../app/feature-api/app-services';
import { useIslandCapabilities } from '../../../app/feature-api/messaging-hooks';
import { Avatar } from '../../../ui/avatar/avatar';
import { useI18n } from '../../../ui/i18n/i18n';
import { QuickBarChipView, quickBarIconSize } from '../../../ui/quick-bar/quick-bar-chip';
import { usePrivateSheetControl } from '../private-sheet/private-sheet-context';

/**
 * The entry of a group chat that opens the island's private chat with its octopus in a sheet: the same press
 * from the quick bar, its stack and the attachment panel.
 */
export function PrivateSheetChip({ conversationId, conversationType, variant, onOpened }: QuickBarEntryProps) {
  const { t } = useI18n();
  const sheet = usePrivateSheetControl();
  const can = useIslandCapabilities(conversationId);
  const island = useCoreStore('conversations', (s) => s.groups.find((i) => i.conversationId === conversationId));
  if (!sheet || conversationType !== 'GROUP' || !island?.spaceNo || !can('direct_ai')) return null;
  const agent = island.members.find((member) => member.participantType === 'AI_AGENT');
  return (
    <QuickBarChipView
      variant={variant}
      itemId="private"
      label={t(variant === 'tile' ? 'chat.quickBar.privatePanel' : 'chat.quickBar.private')}
      icon={
        <Avatar
          kind="ai"
          avatar={agent?.avatar ?? null}
          name={agent?.displayName ?? ''}
          size={quickBarIconSize(variant)}
        />
      }
      badge={(island.directAi?.unreadCount ?? 0) > 0}
      busy={sheet.busy}
      onPress={() => {
        sheet.request();
        onOpened?.();
      }}
    />
  );
}
