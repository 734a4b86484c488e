import { describe, expect, it, vi } from 'vitest';
import { createKeyValueStorage, createMemoryStorage } from '../storage/key-value-storage.ts';
import {
  createReactionCatalogStore,
  REACTION_CATALOG_STORAGE_BASE,
  selectInlineEmojiCatalog,
} from './reaction-catalog-store.ts';

const smile = { id: 'smile', renderType: 'image', label: 'Smile', assetUrl: 'https://cdn.test/smile.png' };
const heart = { id: 'heart', renderType: 'unicode', label: 'Heart', emoji: '❤️' };
const wave = { id: 'wave', renderType: 'image', label: 'Wave', assetUrl: 'https://cdn.test/wave.png' };

function setup(options: { cached?: unknown; environment?: string } = {}) {
  const memory = createMemoryStorage(
    options.cached ? { [`${REACTION_CATALOG_STORAGE_BASE}prod`]: JSON.stringify(options.cached) } : {},
  );
  let clock = 1_000_000;
  let environment = options.environment ?? 'prod';
  const fetchCatalog = vi.fn<() => Promise<unknown>>();
  const store = createReactionCatalogStore({
    storage: createKeyValueStorage(() => memory),
    fetchCatalog,
    getEnvironment: () => environment,
    isAllowedMediaUrl: (url) => url.startsWith('https://'),
    now: () => clock,
  });
  return {
    store,
    memory,
    fetchCatalog,
    advance: (ms: number) => (clock += ms),
    switchEnvironment: (next: string) => (environment = next),
    ids: () => store.getState().types.map((t) => t.id),
    known: () => store.getState().knownTypes.map((t) => t.id),
  };
}

describe('reaction catalogue store', () => {
  it('shows the cached copy first, then applies and stores the server answer', async () => {
    const t = setup({ cached: { catalog: { enabled: true, types: [smile] }, knownTypes: [smile, wave] } });
    let answer!: (value: unknown) => void;
    t.fetchCatalog.mockReturnValue(new Promise((resolve) => (answer = resolve)));
    const loading = t.store.getState().ensureReactionCatalog();
    await vi.waitFor(() => expect(t.fetchCatalog).toHaveBeenCalledTimes(1));
    expect(t.ids()).toEqual(['smile']);
    expect(t.known()).toEqual(['smile', 'wave']);

    answer({ enabled: true, types: [smile, heart] });
    await loading;
    expect(t.ids()).toEqual(['smile', 'heart']);
    // the retired wave stays known so old tokens still draw
    expect(t.known()).toEqual(['smile', 'heart', 'wave']);
    expect(selectInlineEmojiCatalog(t.store.getState()).lookup('WAVE')?.uri).toBe('https://cdn.test/wave.png');
    const stored = JSON.parse(t.memory.getItem(`${REACTION_CATALOG_STORAGE_BASE}prod`) ?? '{}');
    expect(stored.knownTypes.map((o: { id: string }) => o.id)).toEqual(['smile', 'heart', 'wave']);
  });

  it('keeps the cached catalogue on a server failure and asks again only after 30 s', async () => {
    const t = setup({ cached: { catalog: { enabled: true, types: [smile] }, knownTypes: [smile] } });
    t.fetchCatalog.mockRejectedValue(new Error('HTTP 500'));
    await t.store.getState().ensureReactionCatalog();
    expect(t.ids()).toEqual(['smile']);

    t.advance(29_999);
    await t.store.getState().ensureReactionCatalog();
    await t.store.getState().refreshReactionCatalog();
    expect(t.fetchCatalog).toHaveBeenCalledTimes(1);

    t.advance(1);
    t.fetchCatalog.mockResolvedValue({ enabled: true, types: [heart] });
    await t.store.getState().ensureReactionCatalog();
    expect(t.fetchCatalog).toHaveBeenCalledTimes(2);
    expect(t.ids()).toEqual(['heart']);
  });

  it('asks the server once per environment unless refreshed, and shares concurrent loads', async () => {
    const t = setup();
    t.fetchCatalog.mockResolvedValue({ enabled: true, types: [smile] });
    await Promise.all([t.store.getState().ensureReactionCatalog(), t.store.getState().ensureReactionCatalog()]);
    await t.store.getState().ensureReactionCatalog();
    expect(t.fetchCatalog).toHaveBeenCalledTimes(1);
    await t.store.getState().refreshReactionCatalog();
    expect(t.fetchCatalog).toHaveBeenCalledTimes(2);
  });

  it.each([
    ['a duplicate id', [smile, { ...heart, id: 'smile' }]],
    ['a name claimed by two ids', [smile, { ...heart, aliases: ['SMILE'] }]],
  ])('rejects a catalogue with %s and keeps the previous state', async (_name, types) => {
    const t = setup();
    t.fetchCatalog.mockResolvedValueOnce({ enabled: true, types: [wave] });
    await t.store.getState().ensureReactionCatalog();
    t.fetchCatalog.mockResolvedValueOnce({ enabled: true, types });
    await t.store.getState().refreshReactionCatalog();
    expect(t.ids()).toEqual(['wave']);
  });

  it('offers no reactions from a disabled catalogue but keeps its pictures known', async () => {
    const t = setup();
    t.fetchCatalog.mockResolvedValue({ enabled: false, types: [smile] });
    await t.store.getState().ensureReactionCatalog();
    expect(t.ids()).toEqual([]);
    expect(t.known()).toEqual(['smile']);
  });

  it('ignores invalid options: bad id, control characters, an image without an https picture', async () => {
    const t = setup();
    t.fetchCatalog.mockResolvedValue({
      enabled: true,
      types: [
        smile,
        { ...heart, id: 'Heart!' },
        { ...heart, id: 'bell', label: 'be\u0007ll' },
        { ...wave, id: 'w2', label: 'W2', assetUrl: 'http://cdn.test/w.png' },
        { ...heart, id: 'blank', label: 'Blank', emoji: '  ' },
      ],
    });
    await t.store.getState().ensureReactionCatalog();
    expect(t.ids()).toEqual(['smile']);
  });

  it('drops an answer that arrives after the environment changed', async () => {
    const t = setup();
    let answer!: (value: unknown) => void;
    t.fetchCatalog.mockReturnValueOnce(new Promise((resolve) => (answer = resolve)));
    const loading = t.store.getState().ensureReactionCatalog();
    await vi.waitFor(() => expect(t.fetchCatalog).toHaveBeenCalledTimes(1));
    t.switchEnvironment('dev');
    t.fetchCatalog.mockResolvedValueOnce({ enabled: true, types: [heart] });
    await t.store.getState().ensureReactionCatalog();
    answer({ enabled: true, types: [smile] });
    await loading;
    expect(t.store.getState().environment).toBe('dev');
    expect(t.ids()).toEqual(['heart']);
  });

  it('loads for alert texts only when one holds a token', async () => {
    const t = setup();
    t.fetchCatalog.mockResolvedValue({ enabled: true, types: [smile] });
    await t.store.getState().ensureReactionCatalogForTexts(['hello', 'a [link](x)']);
    expect(t.fetchCatalog).not.toHaveBeenCalled();
    await t.store.getState().ensureReactionCatalogForTexts(['hello', 'nice [smile]']);
    expect(t.fetchCatalog).toHaveBeenCalledTimes(1);
  });
});
