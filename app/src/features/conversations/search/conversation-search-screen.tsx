import {
  loadConversationSearchSources,
  searchConversations,
  type ConversationSearchResult,
  type ConversationSearchSources,
} from '@lurq/core';
import { useEffect, useMemo, useRef, useState } from 'react';
import { useNavigate } from 'react-router';
import { useAppServices, useCore, useCoreStore } from '../../../app/feature-api/app-services';
import { goBackOrHome, useRouteAvailable, useSplitLayout } from '../../../app/feature-api/layout-hooks';
import { Avatar } from '../../../ui/avatar/avatar';
import { useI18n } from '../../../ui/i18n/i18n';
import { SearchPage } from '../../../ui/search/search-page';
import { color } from '../../../ui/tokens/color';
import { IslandAvatar } from '../components/island-avatar';
import { useOpenConversation } from '../hooks/use-open-conversation';

const hint = { padding: '32px 24px', textAlign: 'center' as const, color: color.textSecondary, fontSize: 14 };

/** "/conversations/search": islands, their AI chats and waiting groups by name, theme and members. */
export default function ConversationSearchScreen() {
  const { t } = useI18n();
  const core = useCore();
  const { stores } = useAppServices();
  const navigate = useNavigate();
  const layout = useSplitLayout();
  const open = useOpenConversation(layout);
  const groups = useCoreStore('conversations', (s) => s.groups);
  const archived = useCoreStore('conversations', (s) => s.archivedGroups);
  const archivePage = useRouteAvailable('archive/[spaceNo]');
  const waitingPage = useRouteAvailable('groups/create');
  const [query, setQuery] = useState('');
  const [fresh, setFresh] = useState<ConversationSearchSources | null>(null);
  const box = useRef<HTMLDivElement>(null);

  useEffect(() => {
    box.current?.querySelector('input')?.focus();
    let live = true;
    const { groups: listed, archivedGroups } = stores.conversations.getState();
    const known = [...listed, ...archivedGroups];
    void loadConversationSearchSources(core.httpClient, known).then((sources) => {
      if (live) setFresh(sources);
    });
    return () => {
      live = false;
    };
  }, [core, stores]);

  const islands = useMemo(() => fresh?.islands ?? [...groups, ...archived], [fresh, groups, archived]);
  const bySpace = useMemo(() => new Map(islands.map((island) => [island.spaceNo, island])), [islands]);
  const results = useMemo(
    () =>
      searchConversations(islands, fresh?.waiting ?? [], query).filter(
        (result) => (result.kind !== 'archive' || archivePage) && (result.kind !== 'waiting' || waitingPage),
      ),
    [islands, fresh, query, archivePage, waitingPage],
  );

  const press = (result: ConversationSearchResult) => {
    if (result.kind === 'waiting') void navigate(`/groups/create?groupNo=${encodeURIComponent(result.groupNo ?? '')}`);
    else if (result.kind === 'archive') void navigate(`/archive/${encodeURIComponent(result.spaceNo ?? '')}`);
    else {
      open(result.id, result.kind === 'dm' ? 'dm' : 'group');
      if (layout.mode === 'split') goBackOrHome(navigate);
    }
  };

  const second = (result: ConversationSearchResult) =>
    result.kind === 'dm'
      ? t('conversations.searchDm')
      : result.kind === 'archive'
        ? t('conversations.searchArchived')
        : result.kind === 'waiting'
          ? t('collaboration.waiting')
          : result.subtitle;

  return (
    <SearchPage
      testId="conversation-search-screen"
      inputTestId="conversation-search-input"
      value={query}
      placeholder={t('conversations.searchPlaceholder')}
      onChangeText={setQuery}
      inputBox={box}
      notice={
        fresh?.partial ? (
          <div style={{ padding: '6px 16px', fontSize: 12, color: color.textSecondary, background: color.bgSubtle }}>
            {t('conversations.searchPartial')}
          </div>
        ) : null
      }
    >
      {!query.trim() ? <div style={hint}>{t('conversations.searchHint')}</div> : null}
      {query.trim() && results.length === 0 ? <div style={hint}>{t('conversations.searchEmpty')}</div> : null}
      {results.map((result) => {
        const island = result.spaceNo ? bySpace.get(result.spaceNo) : undefined;
        return (
          <button
            key={`${result.kind}:${result.id}`}
            type="button"
            data-testid="conversation-search-result"
            data-kind={result.kind}
            data-conversation-id={result.id}
            onClick={() => press(result)}
            style={{
              display: 'flex',
              alignItems: 'center',
              gap: 12,
              width: '100%',
              padding: '10px 16px',
              border: 'none',
              background: 'none',
              textAlign: 'left',
              font: 'inherit',
              cursor: 'pointer',
            }}
          >
            {result.kind === 'dm' || !island ? (
              <Avatar
                kind={result.kind === 'dm' ? 'ai' : 'user'}
                avatar={result.avatar}
                name={result.title}
                size={44}
              />
            ) : (
              <IslandAvatar island={island} size={44} />
            )}
            <span style={{ flex: 1, minWidth: 0 }}>
              <span style={{ display: 'block', fontSize: 15, fontWeight: 600, color: color.textPrimary }}>
                {result.title}
              </span>
              <span
                style={{
                  display: 'block',
                  fontSize: 12,
                  color: color.textSecondary,
                  overflow: 'hidden',
                  textOverflow: 'ellipsis',
                  whiteSpace: 'nowrap',
                }}
              >
                {second(result)}
              </span>
            </span>
          </button>
        );
      })}
    </SearchPage>
  );
}
