import { describe, expect, it } from 'vitest';
import { createInlineEmojiCatalog, EMPTY_INLINE_EMOJI_CATALOG } from '../emoji/inline-emoji.ts';
import { localizePreview } from '../im/localize-preview.ts';
import { createKeyValueStorage, createMemoryStorage } from '../storage/key-value-storage.ts';
import {
  collectUnreadIncreases,
  computeTotalUnread,
  snapshotUnread,
  unreadBadgeLabel,
  type AlertIsland,
} from './alert-islands.ts';
import { drawUnreadBadge, type BadgeCanvas } from './badge-image.ts';
import { conversationPathFor, normalizeDesktopConversation } from './conversation-route.ts';
import { createDesktopSoundStore, DESKTOP_SOUND_STORAGE_KEY } from './desktop-sound-store.ts';
import { buildTrayPreview } from './tray-preview.ts';

function island(id: string, overrides: Partial<AlertIsland> = {}): AlertIsland {
  return {
    conversationId: `g${id}`,
    displayName: `Island ${id}`,
    unreadCount: 0,
    lastMessagePreview: `hi from ${id}`,
    lastMessageAt: null,
    directAi: null,
    ...overrides,
  };
}

const dm = (id: string, unreadCount: number, lastMessageAt: string | null = null) => ({
  conversationId: `d${id}`,
  unreadCount,
  lastMessagePreview: `dm ${id}`,
  lastMessageAt,
});

const mutedIds = new Set(['gM']);
const isMuted = (entry: AlertIsland) => mutedIds.has(entry.conversationId);

describe('unread counts', () => {
  const islands = [
    island('A', { unreadCount: 2, directAi: dm('A', 1) }),
    island('M', { unreadCount: 5, directAi: dm('M', 3) }),
  ];

  it('counts unmuted groups, every private AI chat and the agent', () => {
    expect(computeTotalUnread(islands, 4, isMuted)).toBe(2 + 1 + 3 + 4);
  });

  it('finds rises in unmuted groups and in private AI chats whatever the group setting, except pending baselines', () => {
    const previous = snapshotUnread([island('A', { unreadCount: 1 }), island('M', { unreadCount: 1 })]);
    expect(collectUnreadIncreases(previous, islands, {}, isMuted)).toEqual([
      { conversationId: 'gA', groupDisplayName: 'Island A', preview: 'hi from A' },
      { conversationId: 'dA', groupDisplayName: null, preview: 'dm A' },
      { conversationId: 'dM', groupDisplayName: null, preview: 'dm M' },
    ]);
    expect(collectUnreadIncreases(previous, islands, { gA: 4 }, isMuted).map((i) => i.conversationId)).toEqual([
      'dA',
      'dM',
    ]);
  });

  it.each([
    [0, null],
    [-1, null],
    [7, '7'],
    [99, '99'],
    [100, '...'],
  ])('list badge for %s: %s', (count, label) => {
    expect(unreadBadgeLabel(count)).toBe(label);
  });
});

describe('tray preview', () => {
  const texts = { dmTitle: 'Private chat with Rira', localize: (preview: string | null) => `<${preview}>` };

  it('orders rows by the instant of their last message, whatever form the time has, and keeps ties in order', () => {
    const islands = [
      island('1', { unreadCount: 1, lastMessageAt: '2024-05-01T10:00:00Z' }),
      island('2', { unreadCount: 1, lastMessageAt: '2024-05-01T11:00:00+05:00' }),
      island('3', { unreadCount: 1, lastMessageAt: '2024-05-01T10:30:00' }),
      island('4', { unreadCount: 1, lastMessageAt: null }),
      island('5', { unreadCount: 1, lastMessageAt: '2024-05-01T10:00:00.000Z' }),
      island('6', { unreadCount: 0, directAi: dm('6', 2, null), lastMessageAt: '2024-05-01T09:00:00Z' }),
    ];
    const { items, overflow } = buildTrayPreview(islands, texts, isMuted);
    expect(items.map((item) => item.conversationId)).toEqual(['g3', 'g1', 'g5', 'd6', 'g2']);
    expect(overflow).toBe(1);
  });

  it('lists the private AI chat of a muted island but not its group', () => {
    const { items } = buildTrayPreview([island('M', { unreadCount: 4, directAi: dm('M', 1) })], texts, isMuted);
    expect(items).toEqual([
      {
        conversationId: 'dM',
        conversationType: 'DIRECT_AI',
        title: 'Private chat with Rira',
        preview: '<dm M>',
        unreadCount: 1,
      },
    ]);
  });
});

describe('badge picture', () => {
  function recordingCanvas() {
    const drawn: { text: string; font: string; x: number; y: number }[] = [];
    const canvas: BadgeCanvas & { drawn: typeof drawn; discs: number[][] } = {
      fillStyle: '',
      font: '',
      textAlign: 'start',
      textBaseline: 'alphabetic',
      drawn,
      discs: [],
      clearRect: () => undefined,
      beginPath: () => undefined,
      arc: (x, y, r) => void canvas.discs.push([x, y, r]),
      fill: () => undefined,
      fillText(text, x, y) {
        drawn.push({ text, font: canvas.font, x, y });
      },
      getImageData: (_x, _y, w, h) => ({ data: new Uint8ClampedArray(w * h * 4).fill(9) }),
    };
    return canvas;
  }

  it.each([
    [100, '99+', 'bold 14px sans-serif'],
    [7, '7', 'bold 18px sans-serif'],
    [42, '42', 'bold 18px sans-serif'],
  ])('%s unread draw "%s" in %s on a 32 x 32 red disc', (total, text, font) => {
    const canvas = recordingCanvas();
    const rgba = drawUnreadBadge(canvas, total);
    expect(canvas.discs).toEqual([[16, 16, 16]]);
    expect(canvas.drawn).toEqual([{ text, font, x: 16, y: 17 }]);
    expect(rgba).toHaveLength(4096);
    expect(rgba.every((byte) => byte === 9)).toBe(true);
  });
});

describe('opening a conversation from the shell', () => {
  const isDirect = (id: string) => id === 'dm/1';

  it.each<[string, unknown, string, string | null]>([
    ['a group', { conversationId: 'c1', conversationType: 'GROUP' }, '/', '/chat/group/c1'],
    ['a private AI chat', { conversationId: 'c2', conversationType: 'DIRECT_AI' }, '/', '/chat/dm/c2'],
    ['an island private chat by id', { conversationId: 'dm/1', conversationType: 'X' }, '/', '/chat/dm/dm%2F1'],
    [
      'an id that looks like a path',
      { conversationId: '../../settings', conversationType: 'GROUP' },
      '/',
      '/chat/group/..%2F..%2Fsettings',
    ],
    ['the chat already open', { conversationId: 'c1', conversationType: 'GROUP' }, '/chat/group/c1', null],
    ['feedback', { conversationId: 'f', conversationType: 'FEEDBACK' }, '/', '/feedback'],
    ['feedback while there', { conversationId: 'f', conversationType: 'FEEDBACK' }, '/feedback/3', null],
    ['no id', { conversationType: 'GROUP' }, '/', null],
    ['not an object', 'c1', '/', null],
  ])('%s', (_, payload, path, expected) => {
    const request = normalizeDesktopConversation(payload);
    if (request.kind !== 'conversation') throw new Error('not a conversation');
    expect(conversationPathFor(request, path, isDirect)).toBe(expected);
  });

  it('turns a BIG_OCTOPUS request into the agent chat', () => {
    expect(normalizeDesktopConversation({ conversationId: 'b1', conversationType: 'BIG_OCTOPUS' })).toEqual({
      kind: 'bigOctopus',
      conversationId: 'b1',
    });
  });
});

describe('preview text', () => {
  const catalog = createInlineEmojiCatalog([
    { id: 'smile', renderType: 'image', assetUrl: 'https://x/smile.png', label: 'Big grin', aliases: [] },
  ]);
  it.each([
    ['[image]', EMPTY_INLINE_EMOJI_CATALOG, '[Photo]'],
    ['[voice]', EMPTY_INLINE_EMOJI_CATALOG, '[Voice message]'],
    [null, EMPTY_INLINE_EMOJI_CATALOG, 'You have a new message'],
    ['', EMPTY_INLINE_EMOJI_CATALOG, 'You have a new message'],
    ['so [smile] today', EMPTY_INLINE_EMOJI_CATALOG, 'so [smile] today'],
    ['a <b>tag</b>', EMPTY_INLINE_EMOJI_CATALOG, 'a <b>tag</b>'],
  ])('%j reads %j', (preview, emoji, shown) => {
    expect(localizePreview(preview, { locale: 'en-US', emoji, fallbackKey: 'desktopNotify.newMessage' })).toBe(shown);
  });

  it('writes known emoji tokens as their label', () => {
    const shown = localizePreview('so [smile]', {
      locale: 'en-US',
      emoji: catalog,
      fallbackKey: 'desktopNotify.newMessage',
    });
    expect(shown).toBe('so [big grin]');
  });
});

describe('desktop sound switch', () => {
  it.each([
    [{}, true],
    [{ [DESKTOP_SOUND_STORAGE_KEY]: '0' }, false],
    [{ [DESKTOP_SOUND_STORAGE_KEY]: '1' }, true],
  ])('reads %j as %s', async (stored, enabled) => {
    const store = createDesktopSoundStore(createKeyValueStorage(() => createMemoryStorage(stored)));
    await store.getState().hydrate();
    expect(store.getState()).toMatchObject({ enabled, hydrated: true });
  });

  it('stores "0" for off and removes the entry for on; a choice made during the read wins', async () => {
    const memory = createMemoryStorage({ [DESKTOP_SOUND_STORAGE_KEY]: '0' });
    const store = createDesktopSoundStore(createKeyValueStorage(() => memory));
    const reading = store.getState().hydrate();
    await store.getState().setEnabled(true);
    await reading;
    expect(store.getState().enabled).toBe(true);
    expect(memory.getItem(DESKTOP_SOUND_STORAGE_KEY)).toBeNull();
    await store.getState().setEnabled(false);
    expect(memory.getItem(DESKTOP_SOUND_STORAGE_KEY)).toBe('0');
  });

  it('stays on when the storage cannot be read', async () => {
    const store = createDesktopSoundStore(
      createKeyValueStorage(() => {
        throw new Error('blocked');
      }),
    );
    await store.getState().hydrate();
    expect(store.getState().enabled).toBe(true);
  });
});
