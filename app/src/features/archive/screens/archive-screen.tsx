import { buildArchiveRows, isAllowedMediaUrl } from '@lurq/core';
import { useEffect, useMemo, useState, type UIEvent } from 'react';
import { useNavigate, useParams } from 'react-router';
import { useCoreStore } from '../../../app/feature-api/app-services';
import { useI18n } from '../../../ui/i18n/i18n';
import { Icon } from '../../../ui/icons/icon';
import { goBackOrHome } from '../../../ui/navigation/go-back';
import { Button } from '../../../ui/primitives/button';
import { MeSubpageHeader } from '../../../ui/primitives/settings-kit';
import { Spinner } from '../../../ui/primitives/spinner';
import { color } from '../../../ui/tokens/color';
import { fontSize } from '../../../ui/tokens/tokens';
import { ArchiveMenu } from '../components/archive-menu';
import { ArchiveRowView } from '../components/archive-row';
import { ArchiveSearchPanel } from '../components/archive-search-panel';
import { useArchiveHistory } from '../hooks/use-archive-history';
import { useArchiveRemoval } from '../hooks/use-archive-removal';
import { useArchiveSearch } from '../hooks/use-archive-search';
import { useKeptScrollPlace } from '../hooks/use-kept-scroll-place';

const OLDER_EDGE_PX = 80;
const allowedUrl = (url: string) => isAllowedMediaUrl(url);

/** "/archive/[spaceNo]": the kept history of a former friend's island, read-only. */
export default function ArchiveScreen() {
  const { spaceNo = '' } = useParams();
  const { t } = useI18n();
  const navigate = useNavigate();
  const island = useCoreStore('conversations', (s) => s.archivedGroups.find((g) => g.spaceNo === spaceNo) ?? null);
  const history = useArchiveHistory(spaceNo);
  const [menuOpen, setMenuOpen] = useState(false);
  const [searching, setSearching] = useState(false);
  const [keyword, setKeyword] = useState('');
  const search = useArchiveSearch(history.api, spaceNo, searching ? keyword : '');
  const remove = useArchiveRemoval(history.api, spaceNo);
  const [now] = useState(() => Date.now());
  const rows = useMemo(
    () => buildArchiveRows(history.messages, history.people, allowedUrl),
    [history.messages, history.people],
  );
  const list = useKeptScrollPlace(history);

  const onScroll = (event: UIEvent<HTMLDivElement>) => {
    if (event.currentTarget.scrollTop < OLDER_EDGE_PX) void history.loadOlder();
  };
  // a page too short to scroll would never reach its top edge: read on until it fills the list
  const { loadOlder } = history;
  useEffect(() => {
    const element = list.current;
    if (element && element.clientHeight > 0 && element.scrollHeight <= element.clientHeight) void loadOlder();
  }, [list, loadOlder, rows.length]);

  return (
    <main
      data-testid="archive-screen"
      style={{ position: 'absolute', inset: 0, display: 'flex', flexDirection: 'column', background: color.bgApp }}
    >
      <MeSubpageHeader
        title={island?.displayName || t('archive.title')}
        onBack={() => goBackOrHome(navigate)}
        right={
          searching ? null : (
            <button
              type="button"
              aria-label={t('archive.menu')}
              data-testid="archive-menu-button"
              onClick={() => setMenuOpen(true)}
              style={{ background: 'none', border: 'none', padding: 8, cursor: 'pointer' }}
            >
              <Icon name="more" size={22} color={color.textPrimary} />
            </button>
          )
        }
      />
      {searching ? (
        <ArchiveSearchPanel
          keyword={keyword}
          search={search}
          now={now}
          onKeyword={setKeyword}
          onCancel={() => setSearching(false)}
          onChoose={(message) => {
            setSearching(false);
            void history.jumpTo(message.conversationSeq);
          }}
        />
      ) : (
        <>
          {history.mode === 'around' ? (
            <div style={{ display: 'flex', justifyContent: 'center', padding: 6, background: color.bgSubtle }}>
              <Button variant="ghost" size="sm" onPress={() => void history.showLatest()}>
                {t('archive.backToLatest')}
              </Button>
            </div>
          ) : null}
          <div
            ref={list}
            data-testid="archive-list"
            onScroll={onScroll}
            style={{ flex: 1, minHeight: 0, overflowY: 'auto', paddingBottom: 8 }}
          >
            {history.status === 'loading' || history.loadingOlder ? (
              <div style={{ display: 'flex', justifyContent: 'center', padding: 16 }}>
                <Spinner />
              </div>
            ) : null}
            {history.status === 'error' || history.olderFailed ? (
              <div data-testid="archive-error" style={notice}>
                {t('archive.loadFailed')}
                <Button
                  variant="secondary"
                  size="sm"
                  style={{ marginLeft: 12 }}
                  onPress={history.status === 'error' ? history.retry : () => void history.loadOlder()}
                >
                  {t('common.retry')}
                </Button>
              </div>
            ) : null}
            {rows.map((row) => (
              <ArchiveRowView
                key={row.id}
                row={row}
                now={now}
                target={row.kind === 'message' && row.seq === history.targetSeq}
              />
            ))}
          </div>
        </>
      )}
      <div
        data-testid="archive-readonly"
        style={{
          padding: '10px 16px',
          textAlign: 'center',
          fontSize: fontSize.xs,
          color: color.textSecondary,
          background: color.bgSubtle,
        }}
      >
        {t('archive.readonlyBar')}
      </div>
      <ArchiveMenu
        visible={menuOpen}
        canRemove={!remove.busy}
        onClose={() => setMenuOpen(false)}
        onSearch={() => {
          setKeyword('');
          setSearching(true);
        }}
        onRemove={remove.confirm}
      />
    </main>
  );
}

const notice = {
  display: 'flex',
  alignItems: 'center',
  justifyContent: 'center',
  padding: '8px 16px',
  fontSize: 13,
  color: color.danger,
} as const;
