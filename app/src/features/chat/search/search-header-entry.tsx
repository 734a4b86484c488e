import { useNavigate } from 'react-router';
import type { ChatHeaderEntryProps } from '../../../app/feature-api/feature-manifest';
import { useIslandCapabilities } from '../../../app/feature-api/messaging-hooks';
import { useI18n } from '../../../ui/i18n/i18n';
import { IconButton } from '../../../ui/primitives/icon-button';

/** The chat header's search button, where the island allows searching. */
export function SearchHeaderEntry({ conversationId, conversationType }: ChatHeaderEntryProps) {
  const { t } = useI18n();
  const navigate = useNavigate();
  const allows = useIslandCapabilities(conversationId);
  if (!allows('message_search')) return null;
  const kind = conversationType === 'DIRECT_AI' ? 'dm' : 'group';
  return (
    <IconButton
      icon="search"
      label={t('chatSearch.entry')}
      onPress={() => void navigate(`/chat-search/${encodeURIComponent(conversationId)}?kind=${kind}`)}
    />
  );
}
