import { useEffect, useMemo, useRef, useState } from 'react';
import { useNavigate, useParams, useSearchParams } from 'react-router';
import { useCore } from '../../../app/feature-api/app-services';
import { useScreenFocused } from '../../../app/feature-api/layout-hooks';
import { useColorMode } from '../../../ui/color-mode/color-mode-store';
import { useI18n } from '../../../ui/i18n/i18n';
import { goBackOr } from '../../../ui/navigation/go-back';
import { Button } from '../../../ui/primitives/button';
import { MeSubpageHeader } from '../../../ui/primitives/settings-kit';
import { Spinner } from '../../../ui/primitives/spinner';
import { color } from '../../../ui/tokens/color';
import { ChatRowActionsProvider, ChatRowView, type ChatRowActions, type ChatRowState } from '../bubbles/chat-row-view';
import { ChatPhotoSourceProvider } from '../bubbles/chat-photo-source';
import { ChatRowHooksProvider } from '../bubbles/row-renderers';
import { useViewableRows } from '../cards/row-viewability';
import { useChatCards } from '../cards/use-chat-cards';
import { useChatRows } from '../components/use-chat-rows';
import type { ChatRow } from '../rows/chat-row-types';
import { searchKind } from './chat-search-screen';
import { useChatHistory } from './use-chat-history';
import { useSearchAllowed } from './use-search-allowed';
import { buildImageGallery, canPreviewImage, findGalleryIndex } from '../rows/image-gallery';
import { useChatViewers } from '../viewers/use-chat-viewers';

const NO_ACTIONS: ChatRowActions = {
  retry: () => undefined,
  pressQuote: () => undefined,
  reedit: () => undefined,
  openImage: () => undefined,
  playedOnce: () => undefined,
  toggleSelected: () => undefined,
};
const NONE: readonly never[] = [];
const NO_MEDIA = {};

const rowSeq = (row: ChatRow) => (row.kind === 'message' ? row.seq : null);

/** "/chat-history/[conversationId]": a search hit among the messages around it, read-only. */
export default function ChatHistoryScreen() {
  const { conversationId = '' } = useParams();
  const [query] = useSearchParams();
  const kind = searchKind(query.get('kind'));
  const targetSeq = Number(query.get('targetSeq') ?? '');
  const { t, locale } = useI18n();
  const navigate = useNavigate();
  const core = useCore();
  const mode = useColorMode();
  const focused = useScreenFocused();
  const allowed = useSearchAllowed(conversationId);
  const history = useChatHistory(conversationId, targetSeq);
  const viewer = useChatViewers();
  const list = useRef<HTMLDivElement>(null);
  // the live cards of the page's messages are kept fresh while they are on screen, as in the chat
  const [listElement, setListElement] = useState<HTMLDivElement | null>(null);
  const cards = useChatCards(conversationId, { focused, viewport: 'history' });
  const trackRow = useViewableRows(listElement, cards.onViewableItemsChanged);
  const placed = useRef(false);
  const back = () => goBackOr(navigate, `/chat-search/${encodeURIComponent(conversationId)}?kind=${kind}`);

  useEffect(() => {
    if (allowed === false) back();
  });

  const rows = useChatRows({
    conversationId,
    kind,
    messages: history.messages,
    pending: NONE,
    participants: history.participants,
    myParticipantId: history.myParticipantId,
    myUserNo: core.currentUserNo(),
    localMedia: NO_MEDIA,
    playOnceMessageIds: NONE,
    reducedMotion: true,
  });
  const gallery = useMemo(() => buildImageGallery(rows), [rows]);
  const actions = useMemo<ChatRowActions>(
    () => ({
      ...NO_ACTIONS,
      openImage: (row) => {
        if (!canPreviewImage(row.image) || !viewer.hooks.openImageViewer) return;
        const found = findGalleryIndex(gallery, row.image);
        viewer.hooks.openImageViewer(found.gallery, found.index);
      },
    }),
    [gallery, viewer.hooks],
  );
  // leaving the page closes what it opened
  const { close } = viewer;
  useEffect(() => {
    if (!focused) close();
  }, [focused, close]);
  // the list opens at the target, or at the first message after it
  const anchorSeq = useMemo(() => {
    const seqs = rows.map(rowSeq).filter((seq): seq is number => seq !== null && seq >= targetSeq);
    return seqs.length ? Math.min(...seqs) : null;
  }, [rows, targetSeq]);

  useEffect(() => {
    if (placed.current || history.status !== 'ready' || anchorSeq === null) return;
    const row = list.current?.querySelector(`[data-history-seq="${anchorSeq}"]`);
    if (!row) return;
    placed.current = true;
    row.scrollIntoView({ block: 'start' });
  }, [history.status, anchorSeq]);

  const epoch = `${mode}|${locale}`;
  const state: ChatRowState = { selecting: false, selected: false, pressed: false, epoch };
  const busy = history.loadingDirection !== null;
  const errorText = history.expired
    ? t('chatSearch.historyExpired')
    : history.status === 'error'
      ? (history.error?.text ?? t('chatSearch.historyFailed'))
      : history.failed
        ? t('chatSearch.historyFailed')
        : null;

  return (
    <ChatRowHooksProvider hooks={viewer.hooks}>
      <ChatPhotoSourceProvider source={history.imageSource}>
        <ChatRowActionsProvider value={actions}>
          <main
            data-testid="chat-history-screen"
            style={{
              position: 'absolute',
              inset: 0,
              display: 'flex',
              flexDirection: 'column',
              background: color.bgApp,
            }}
          >
            <MeSubpageHeader title={t('chatSearch.historyTitle')} onBack={back} />
            {history.status === 'ready' && history.targetMissing && !history.expired ? (
              <div data-testid="chat-history-missing" style={notice}>
                {t('chatSearch.historyMissing')}
              </div>
            ) : null}
            {errorText ? (
              <div data-testid="chat-history-error" style={{ ...notice, color: color.danger }}>
                {errorText}
                {history.status === 'error' && history.retryable && !history.expired ? (
                  <Button variant="secondary" size="sm" onPress={history.retry} style={{ marginLeft: 12 }}>
                    {t('common.retry')}
                  </Button>
                ) : null}
              </div>
            ) : null}
            <div
              ref={(node) => {
                list.current = node;
                setListElement(node);
              }}
              data-testid="chat-history-list"
              style={{ flex: 1, minHeight: 0, overflowY: 'auto' }}
            >
              {history.status === 'loading' ? (
                <div style={{ display: 'flex', justifyContent: 'center', padding: 24 }}>
                  <Spinner />
                </div>
              ) : null}
              {history.hasMoreBefore ? (
                <EdgeButton label={t('chatSearch.historyOlder')} disabled={busy} onPress={history.loadOlder} />
              ) : null}
              {rows.map((row) => {
                const seq = rowSeq(row);
                const target = seq === targetSeq;
                return (
                  <div
                    key={row.kind === 'message' ? (row.messageId ?? row.id) : row.id}
                    ref={trackRow}
                    data-viewable-id={row.kind === 'message' ? (row.messageId ?? undefined) : undefined}
                    data-history-seq={seq ?? undefined}
                    data-history-target={target || undefined}
                    style={{ borderLeft: `2px solid ${target ? color.accent : 'transparent'}` }}
                  >
                    <ChatRowView row={row} state={state} />
                  </div>
                );
              })}
              {history.hasMoreAfter ? (
                <EdgeButton label={t('chatSearch.historyNewer')} disabled={busy} onPress={history.loadNewer} />
              ) : null}
            </div>
            {viewer.element}
          </main>
        </ChatRowActionsProvider>
      </ChatPhotoSourceProvider>
    </ChatRowHooksProvider>
  );
}

const notice = { padding: '8px 16px', fontSize: 13, color: color.textSecondary, background: color.bgSubtle };

function EdgeButton({ label, disabled, onPress }: { label: string; disabled: boolean; onPress: () => void }) {
  return (
    <div style={{ display: 'flex', justifyContent: 'center', padding: 8 }}>
      <Button variant="ghost" size="sm" disabled={disabled} onPress={onPress}>
        {label}
      </Button>
    </div>
  );
}
