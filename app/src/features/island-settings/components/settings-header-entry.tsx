import { useNavigate } from 'react-router';
import type { ChatHeaderEntryProps } from '../../../app/feature-api/feature-manifest';
import { useI18n } from '../../../ui/i18n/i18n';
import { IconButton } from '../../../ui/primitives/icon-button';

/** "More" in a chat's header: the island's settings for its group chat, the private chat's own for a dm. */
export function SettingsHeaderEntry({ conversationId, conversationType }: ChatHeaderEntryProps) {
  const { t } = useI18n();
  const navigate = useNavigate();
  const base = conversationType === 'GROUP' ? '/group/' : '/dm/';
  return (
    <IconButton
      icon="more"
      label={t('chat.moreEntry')}
      onPress={() => void navigate(`${base}${encodeURIComponent(conversationId)}`)}
    />
  );
}
