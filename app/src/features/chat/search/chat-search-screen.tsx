import type { ImMessage } from '@lurq/schemas';
import { useEffect, useRef, type UIEvent } from 'react';
import { useNavigate, useParams, useSearchParams } from 'react-router';
import { useScreenFocused } from '../../../app/feature-api/layout-hooks';
import { Avatar } from '../../../ui/avatar/avatar';
import { useI18n } from '../../../ui/i18n/i18n';
import { Button } from '../../../ui/primitives/button';
import { SearchPage } from '../../../ui/search/search-page';
import { Spinner } from '../../../ui/primitives/spinner';
import { color } from '../../../ui/tokens/color';
import { useInlineEmojiCatalog } from '../rich-text/inline-emoji';
import { participantsById, senderName } from '../rows/sender-names';
import { SearchMessagePreview } from './search-message-preview';
import { searchResultTime } from './search-time';
import { useChatSearch } from './use-chat-search';
import { useConversationParticipants } from './use-conversation-participants';
import { useSearchAllowed } from './use-search-allowed';

export const searchKind = (value: string | null): 'group' | 'dm' => (value === 'dm' ? 'dm' : 'group');

const hint = { padding: '32px 24px', textAlign: 'center' as const, color: color.textSecondary, fontSize: 14 };

/** "/chat-search/[conversationId]": one conversation's messages by keyword. */
export default function ChatSearchScreen() {
  const { conversationId = '' } = useParams();
  const [query] = useSearchParams();
  const kind = searchKind(query.get('kind'));
  const { t, tp } = useI18n();
  const navigate = useNavigate();
  const focused = useScreenFocused();
  const allowed = useSearchAllowed(conversationId);
  const search = useChatSearch(conversationId);
  const { participants } = useConversationParticipants(conversationId);
  const emoji = useInlineEmojiCatalog();
  const inputBox = useRef<HTMLDivElement>(null);
  const field = () => inputBox.current?.querySelector('input') ?? null;
  const opened = useRef(false);

  useEffect(() => {
    if (focused) {
      opened.current = false;
      field()?.focus();
    }
  }, [focused]);

  if (allowed !== true) return <div style={{ position: 'absolute', inset: 0, background: color.bgApp }} />;

  const byId = participantsById(participants);
  const now = new Date();
  const open = (message: ImMessage) => {
    if (opened.current) return;
    opened.current = true;
    field()?.blur();
    void navigate(
      `/chat-history/${encodeURIComponent(conversationId)}?kind=${kind}&targetSeq=${message.conversationSeq}`,
    );
  };
  const onScroll = (event: UIEvent<HTMLDivElement>) => {
    const box = event.currentTarget;
    if (box.scrollHeight - box.scrollTop - box.clientHeight <= box.clientHeight * 0.4) search.loadMore();
  };

  return (
    <SearchPage
      testId="chat-search-screen"
      inputTestId="chat-search-input"
      value={search.keyword}
      placeholder={t('chatSearch.placeholder')}
      onChangeText={search.onKeywordChange}
      inputBox={inputBox}
      onScroll={onScroll}
    >
      {search.status === 'idle' ? (
        <div style={hint}>
          <div style={{ fontSize: 15, color: color.textPrimary }}>
            {t(kind === 'dm' ? 'chatSearch.emptyHintDm' : 'chatSearch.emptyHintGroup')}
          </div>
          <div style={{ marginTop: 6 }}>{t('chatSearch.emptyHintSub')}</div>
        </div>
      ) : null}
      {search.status === 'searching' ? (
        <div style={{ ...hint, display: 'flex', justifyContent: 'center' }}>
          <Spinner />
        </div>
      ) : null}
      {search.status === 'error' ? (
        <div style={hint} data-testid="chat-search-error">
          <div style={{ color: color.textPrimary }}>{search.errorText ?? t('chatSearch.failed')}</div>
          {search.errorDetail ? <div style={{ marginTop: 4, fontSize: 12 }}>{search.errorDetail}</div> : null}
          {search.retryable ? (
            <div style={{ marginTop: 12 }}>
              <Button variant="secondary" size="sm" onPress={search.retry}>
                {t('common.retry')}
              </Button>
            </div>
          ) : null}
        </div>
      ) : null}
      {search.status === 'ready' && search.results.length === 0 ? (
        <div style={hint}>{t('chatSearch.noResult')}</div>
      ) : null}
      {search.status === 'ready' && search.results.length > 0 ? (
        <>
          <div style={{ padding: '8px 16px', fontSize: 12, color: color.textSecondary }}>
            {tp('chatSearch.resultCount', search.results.length)}
          </div>
          {search.results.map((message) => {
            const participant = message.senderParticipantId ? byId.get(message.senderParticipantId) : undefined;
            const name = participant ? senderName(participant, t) : t('chatSearch.unknownSender');
            return (
              <button
                key={message.messageId}
                type="button"
                data-testid="chat-search-result"
                data-seq={message.conversationSeq}
                onClick={() => open(message)}
                style={{
                  display: 'flex',
                  gap: 10,
                  width: '100%',
                  padding: '10px 16px',
                  border: 'none',
                  background: 'none',
                  textAlign: 'left',
                  font: 'inherit',
                  cursor: 'pointer',
                }}
              >
                <Avatar
                  avatar={participant?.avatar ?? null}
                  name={name}
                  size={34}
                  kind={participant?.participantType === 'AI_AGENT' ? 'ai' : 'user'}
                />
                <span style={{ flex: 1, minWidth: 0 }}>
                  <span style={{ display: 'flex', gap: 8, fontSize: 12, color: color.textSecondary }}>
                    <span style={{ flex: 1, overflow: 'hidden', textOverflow: 'ellipsis', whiteSpace: 'nowrap' }}>
                      {name}
                    </span>
                    <span>{searchResultTime(message.serverReceivedAt, now, t)}</span>
                  </span>
                  <span
                    style={{
                      display: '-webkit-box',
                      WebkitLineClamp: 2,
                      WebkitBoxOrient: 'vertical',
                      overflow: 'hidden',
                      marginTop: 2,
                      fontSize: 14,
                      color: color.textPrimary,
                    }}
                  >
                    <SearchMessagePreview message={message} keyword={search.keyword} emoji={emoji} />
                  </span>
                </span>
              </button>
            );
          })}
          {search.hasMore ? (
            <div style={{ display: 'flex', justifyContent: 'center', padding: 12 }}>
              <Spinner size={20} />
            </div>
          ) : null}
        </>
      ) : null}
    </SearchPage>
  );
}
