import { readRandomStickerSettings, randomStickerPrefetchUrls, type RandomStickerKind } from '@lurq/core';
import type { Meme } from '@lurq/schemas';
import { useEffect, useMemo, useState, type ChangeEvent } from 'react';
import { useStore } from 'zustand';
import { useAppServices, useCore, useCoreStore } from '../../../app/feature-api/app-services';
import { useIslandCapabilities, useMessaging } from '../../../app/feature-api/messaging-hooks';
import { useI18n } from '../../../ui/i18n/i18n';
import { Icon } from '../../../ui/icons/icon';
import { Spinner } from '../../../ui/primitives/spinner';
import { memeGroupIconSource, memeImageSource, randomStickerKindIcon } from '../../../ui/stickers/sticker-images';
import { createThemedStyles } from '../../../ui/styles/themed-styles';
import type { ComposerSlotApi } from '../composer/chat-composer';
import { CustomMemeSheet } from './custom-meme-sheet';
import { StickerGrid, StickerTile } from './sticker-tiles';
import { useCustomMemeAdd } from './use-custom-meme-add';
import { useCustomMemes } from './use-custom-memes';

type Tab = { kind: 'emoji' } | { kind: 'custom' } | { kind: 'group'; index: number };
const TAB_HEIGHT = 42;

const prefetched = new Set<string>();
/** Warms the cache with every animation of the allowed kinds, once per distinct list. */
function prefetchAnimations(urls: string[]) {
  const key = urls.join('\n');
  if (urls.length === 0 || prefetched.has(key)) return;
  prefetched.add(key);
  for (const url of urls) new Image().src = url;
}

/** The stickers page of the attachment panel: inline emoji, the custom tab and one tab per preset group. */
export function StickersPage(api: ComposerSlotApi) {
  const { conversationId } = api;
  const { t } = useI18n();
  const core = useCore();
  const { stores } = useAppServices();
  const messaging = useMessaging();
  const can = useIslandCapabilities(conversationId);
  const catalog = useCoreStore('memeCatalog', (s) => s.catalog);
  const settingsMap = useStore(core.launch, (s) => s.result?.settings);
  const randomSettings = useMemo(() => readRandomStickerSettings(settingsMap), [settingsMap]);
  const randomKinds = randomSettings.kinds.filter((kind) => can(`random_sticker.${kind}`));
  const customOffered = can('custom_sticker') || randomKinds.length > 0;
  const presets = can('builtin_sticker') ? catalog : [];
  const emojiOffered = api.emojiPicker !== null;
  const [tab, setTab] = useState<Tab>(() => (emojiOffered ? { kind: 'emoji' } : { kind: 'group', index: 0 }));
  const custom = useCustomMemes(tab.kind === 'custom');
  const add = useCustomMemeAdd();
  const [sheetMeme, setSheetMeme] = useState<Meme | null>(null);
  const s = styles();

  useEffect(() => {
    void stores.memeCatalog.getState().ensure();
  }, [stores.memeCatalog]);

  const prefetchKey = randomStickerPrefetchUrls({ ...randomSettings, kinds: randomKinds }).join('\n');
  const customShown = tab.kind === 'custom';
  useEffect(() => {
    if (customShown && prefetchKey) prefetchAnimations(prefetchKey.split('\n'));
  }, [customShown, prefetchKey]);

  const sendMeme = (meme: Meme, capability: 'builtin_sticker' | 'custom_sticker') => {
    if (!can(capability)) return;
    const sent = messaging.send.sendSticker(
      conversationId,
      {
        source: capability === 'custom_sticker' ? 'CUSTOM' : 'PRESET',
        memeId: meme.id,
        url: meme.url,
        ...(meme.cacheKey ? { cacheKey: meme.cacheKey } : {}),
      },
      api.quote,
    );
    if (sent) api.onSent();
  };
  const sendRandom = (kind: RandomStickerKind) => {
    if (messaging.send.sendRandomSticker(conversationId, kind, api.quote)) api.onSent();
  };

  const pick = (event: ChangeEvent<HTMLInputElement>) => {
    const files = [...(event.target.files ?? [])];
    event.target.value = '';
    void add.start(files.map((file) => ({ file, name: file.name, animated: file.type === 'image/gif' })));
  };

  const tabs: { id: string; tab: Tab; label: string; icon: React.ReactNode }[] = [];
  if (emojiOffered)
    tabs.push({
      id: 'emoji',
      tab: { kind: 'emoji' },
      label: t('chat.inlineEmoji.group'),
      icon: <Icon name="smile" size={22} />,
    });
  if (customOffered)
    tabs.push({
      id: 'custom',
      tab: { kind: 'custom' },
      label: t('chat.customMeme'),
      icon: <Icon name="heart" size={22} />,
    });
  presets.forEach((group, index) =>
    tabs.push({
      id: `group-${group.id}`,
      tab: { kind: 'group', index },
      label: t('chat.stickerGroup', { index: index + 1 }),
      icon: group.iconUrl ? (
        <img src={memeGroupIconSource(group.iconUrl)} alt="" width={26} height={26} draggable={false} />
      ) : (
        <Icon name="message-circle" size={22} />
      ),
    }),
  );
  const same = (a: Tab, b: Tab) =>
    a.kind === b.kind && (a.kind !== 'group' || (b.kind === 'group' && a.index === b.index));
  const current = tabs.some((entry) => same(entry.tab, tab)) ? tab : (tabs[0]?.tab ?? tab);

  let body: React.ReactNode;
  if (current.kind === 'emoji') body = api.emojiPicker;
  else if (current.kind === 'group') {
    const group = presets[current.index];
    body =
      !group || group.memes.length === 0 ? (
        <div style={s.empty}>{t('chat.stickerEmpty')}</div>
      ) : (
        <StickerGrid label={group.name}>
          {group.memes.map((meme) => (
            <StickerTile
              key={meme.id}
              testId={`sticker-meme-${meme.id}`}
              label={meme.filename || String(meme.id)}
              image={memeImageSource(meme.url)}
              onPress={() => sendMeme(meme, 'builtin_sticker')}
            />
          ))}
        </StickerGrid>
      );
  } else {
    const running = add.progress;
    body = (
      <StickerGrid label={t('chat.customMeme')}>
        {can('custom_sticker') ? (
          <StickerTile
            testId="sticker-custom-add"
            label={t(running ? 'chat.customMemeAddCancel' : 'chat.customMemeAdd')}
            onPress={() => (running ? add.cancel() : document.getElementById(`meme-pick-${conversationId}`)?.click())}
          >
            {running ? (
              <span style={s.progress}>
                {running.done}/{running.total} <Icon name="close" size={14} />
              </span>
            ) : (
              <Icon name="plus" size={26} />
            )}
          </StickerTile>
        ) : null}
        {randomKinds.map((kind) => (
          <StickerTile
            key={kind}
            testId={`sticker-random-${kind}`}
            label={t(`chat.randomSticker.kind.${kind}`)}
            image={randomStickerKindIcon(kind)}
            onPress={() => sendRandom(kind)}
          />
        ))}
        {custom.memes.map((meme) => (
          <StickerTile
            key={meme.id}
            testId={`sticker-custom-${meme.id}`}
            label={meme.filename || String(meme.id)}
            image={memeImageSource(meme.url)}
            onPress={() => sendMeme(meme, 'custom_sticker')}
            onLongPress={() => setSheetMeme(meme)}
          />
        ))}
        {custom.loading ? (
          <div style={s.spinner}>
            <Spinner size={22} />
          </div>
        ) : null}
      </StickerGrid>
    );
  }

  return (
    <div style={s.page} data-testid="stickers-page">
      <div role="tablist" style={s.tabs}>
        {tabs.map((entry) => (
          <button
            key={entry.id}
            type="button"
            role="tab"
            aria-label={entry.label}
            aria-selected={same(entry.tab, current)}
            style={{ ...s.tab, ...(same(entry.tab, current) ? s.tabSelected : null) }}
            onClick={() => setTab(entry.tab)}
          >
            {entry.icon}
          </button>
        ))}
      </div>
      <div style={s.body}>{body}</div>
      <input
        id={`meme-pick-${conversationId}`}
        data-testid="sticker-custom-input"
        type="file"
        accept="image/*"
        multiple
        style={s.hidden}
        onChange={pick}
      />
      <CustomMemeSheet
        meme={sheetMeme}
        busy={custom.busy}
        onClose={() => setSheetMeme(null)}
        onMoveToFront={(meme) => void custom.moveToFront(meme).then((done) => done && setSheetMeme(null))}
        onDelete={(meme) => void custom.remove(meme).then((done) => done && setSheetMeme(null))}
      />
    </div>
  );
}

const styles = createThemedStyles((c) => ({
  page: { display: 'flex', flexDirection: 'column', height: '100%' },
  tabs: {
    display: 'flex',
    height: TAB_HEIGHT,
    flexShrink: 0,
    overflowX: 'auto',
    borderBottom: `1px solid ${c('borderDefault')}`,
    padding: '0 8px',
    gap: 4,
  },
  tab: {
    width: TAB_HEIGHT,
    height: TAB_HEIGHT,
    flexShrink: 0,
    display: 'flex',
    alignItems: 'center',
    justifyContent: 'center',
    border: 'none',
    background: 'none',
    borderRadius: 8,
    cursor: 'pointer',
    color: c('textSecondary'),
  },
  tabSelected: { background: c('bgApp'), color: c('accent') },
  body: { flex: 1, minHeight: 0, overflowY: 'auto' },
  empty: { padding: 24, textAlign: 'center', color: c('textTertiary'), fontSize: 13 },
  spinner: { gridColumn: '1 / -1', display: 'flex', justifyContent: 'center', padding: 12 },
  progress: { fontSize: 12, display: 'flex', alignItems: 'center', gap: 2 },
  hidden: { position: 'absolute', width: 1, height: 1, opacity: 0, overflow: 'hidden', pointerEvents: 'none' },
}));
