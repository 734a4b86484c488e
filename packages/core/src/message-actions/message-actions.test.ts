import { describe, expect, it } from 'vitest';
import {
  messageMenuOpens,
  resolveMessageActions,
  resolveSystemRowActions,
  type MessageActionContext,
  type MessageActionSubject,
} from './message-actions.ts';
import { computeMessageActionMenuPosition, menuActionWidth } from './menu-position.ts';
import { isWithinRecallWindow } from './recall-window.ts';

const NOW = Date.parse('2025-03-01T12:00:00Z');
const secondsAgo = (s: number) => new Date(NOW - s * 1000).toISOString();

const subject = (overrides: Partial<MessageActionSubject> = {}): MessageActionSubject => ({
  messageType: 'TEXT',
  displayStatus: 'NORMAL',
  serverReceivedAt: secondsAgo(30),
  mine: false,
  text: 'hello',
  ...overrides,
});

const BASE_CAPABILITIES = ['group_chat', 'text', 'quote', 'builtin_sticker', 'recall', 'message_reactions'];

const context = (overrides: Partial<MessageActionContext> & { caps?: string[] } = {}): MessageActionContext => {
  const caps = new Set(
    overrides.caps ?? [...BASE_CAPABILITIES, 'favorite', 'voice', 'custom_sticker', 'photo', 'photo.write'],
  );
  return {
    now: NOW,
    can: (name) => caps.has(name),
    crossRegion: false,
    vizChat: false,
    reactionCatalogHasTypes: true,
    ...overrides,
  };
};

const kinds = (s: MessageActionSubject, c: MessageActionContext) => {
  const menu = resolveMessageActions(s, c);
  return [menu.reactions ? 'reactions' : '-', ...menu.actions.map((a) => (a.placeholder ? `(${a.kind})` : a.kind))];
};

const allFeatures = {
  forward: { allowedForIsland: true },
  favorites: { loaded: true, isFavorited: false, islandAllows: true },
  notebookPhotos: { enabled: true },
  voiceToText: true,
  customMemeClone: true,
};

describe('message action eligibility', () => {
  it.each([
    ['someone’s text', subject(), context(), ['reactions', 'copy', 'selectText', 'quote', 'multiSelect', 'delete']],
    [
      'my text, 100 s old',
      subject({ mine: true, serverReceivedAt: secondsAgo(100) }),
      context(),
      ['reactions', 'copy', 'selectText', 'quote', 'multiSelect', 'recall', 'delete'],
    ],
    [
      'my text, 119 s old',
      subject({ mine: true, serverReceivedAt: secondsAgo(119) }),
      context(),
      ['reactions', 'copy', 'selectText', 'quote', 'multiSelect', 'recall', 'delete'],
    ],
    [
      'my text, 121 s old',
      subject({ mine: true, serverReceivedAt: secondsAgo(121) }),
      context(),
      ['reactions', 'copy', 'selectText', 'quote', 'multiSelect', 'delete'],
    ],
    [
      'my text without recall capability',
      subject({ mine: true }),
      context({ caps: ['quote', 'message_reactions'] }),
      ['reactions', 'copy', 'selectText', 'quote', 'multiSelect', 'delete'],
    ],
    [
      'my edited text',
      subject({ mine: true, displayStatus: 'EDITED' }),
      context(),
      ['reactions', 'copy', 'selectText', 'quote', 'multiSelect', 'recall', 'delete'],
    ],
    [
      'a text whose time cannot be read',
      subject({ mine: true, serverReceivedAt: 'soon' }),
      context(),
      ['reactions', 'copy', 'selectText', 'quote', 'multiSelect', 'delete'],
    ],
    [
      'a text with only a preview',
      subject({ text: '', previewText: 'preview' }),
      context(),
      ['reactions', 'copy', 'selectText', 'quote', 'multiSelect', 'delete'],
    ],
    [
      'an image: no copy',
      subject({ messageType: 'IMAGE', text: '', image: { mediaId: 'x', state: 'ready', url: 'https://a/x' } }),
      context(),
      ['reactions', 'quote', 'multiSelect', 'delete'],
    ],
    ['a deleted message', subject({ displayStatus: 'DELETED', text: '' }), context(), ['-', 'multiSelect', 'delete']],
    [
      'a recalled own message',
      subject({ mine: true, displayStatus: 'RECALLED', text: '' }),
      context(),
      ['-', 'multiSelect', 'delete'],
    ],
    [
      'no reaction types in the catalogue',
      subject(),
      context({ reactionCatalogHasTypes: false }),
      ['-', 'copy', 'selectText', 'quote', 'multiSelect', 'delete'],
    ],
    [
      'an island without reactions and quote',
      subject(),
      context({ caps: ['text'] }),
      ['-', 'copy', 'selectText', 'multiSelect', 'delete'],
    ],
    ['the AI companion’s own chat', subject({ mine: true }), context({ vizChat: true }), ['-', 'copy']],
    [
      'the AI companion’s own chat, no text',
      subject({ messageType: 'IMAGE', text: '' }),
      context({ vizChat: true }),
      ['-'],
    ],
    [
      'someone’s custom sticker',
      subject({ messageType: 'STICKER', text: '', sticker: { source: 'CUSTOM', memeId: 5 } }),
      context(allFeatures),
      ['reactions', 'quote', 'multiSelect', 'addCustomMeme', 'delete'],
    ],
    [
      'my own custom sticker',
      subject({ mine: true, messageType: 'STICKER', text: '', sticker: { source: 'CUSTOM', memeId: 5 } }),
      context(allFeatures),
      ['reactions', 'quote', 'multiSelect', 'recall', 'delete'],
    ],
    [
      'a preset sticker',
      subject({ messageType: 'STICKER', text: '', sticker: { source: 'PRESET', memeId: 5 } }),
      context(allFeatures),
      ['reactions', 'quote', 'multiSelect', 'delete'],
    ],
    [
      'a text with every later feature',
      subject(),
      context(allFeatures),
      ['reactions', 'copy', 'selectText', 'quote', 'forward', 'multiSelect', 'favorite', 'delete'],
    ],
    [
      'a saved text says remove',
      subject(),
      context({ favorites: { loaded: true, isFavorited: true, islandAllows: true } }),
      ['reactions', 'copy', 'selectText', 'quote', 'multiSelect', 'favorite', 'delete'],
    ],
    [
      'favorites not loaded yet',
      subject(),
      context({ favorites: { loaded: false, isFavorited: false, islandAllows: true } }),
      ['reactions', 'copy', 'selectText', 'quote', 'multiSelect', 'delete'],
    ],
    [
      'a text with an attached card cannot be forwarded',
      subject({ hasAttachedCard: true }),
      context(allFeatures),
      ['reactions', 'copy', 'selectText', 'quote', 'multiSelect', 'favorite', 'delete'],
    ],
    [
      'a shared fragment card',
      subject({ messageType: 'CARD', text: '', sharedContentType: 'share.chat_fragment' }),
      context(allFeatures),
      ['reactions', 'quote', 'forward', 'multiSelect', 'favorite', 'delete'],
    ],
    [
      'a dock recruitment card',
      subject({ messageType: 'CARD', text: '', sharedContentType: 'share.dock_recruitment' }),
      context(allFeatures),
      ['reactions', 'quote', 'multiSelect', 'favorite', 'delete'],
    ],
    [
      'an image with a media id: no favorite, no notebook',
      subject({ messageType: 'IMAGE', text: '', image: { mediaId: 'm', state: 'ready', url: 'https://a/x' } }),
      context(allFeatures),
      ['reactions', 'quote', 'forward', 'multiSelect', 'delete'],
    ],
    [
      'an image without a media id',
      subject({ messageType: 'IMAGE', text: '', image: { url: 'https://a/x' } }),
      context(allFeatures),
      ['reactions', 'quote', 'forward', 'multiSelect', 'favorite', 'saveToNotebook', 'delete'],
    ],
    [
      'a cross-region ready image: notebook, no favorite',
      subject({ messageType: 'IMAGE', text: '', image: { mediaId: 'm', state: 'ready', url: 'https://a/x' } }),
      context({ ...allFeatures, crossRegion: true }),
      ['reactions', 'quote', 'forward', 'multiSelect', 'saveToNotebook', 'delete'],
    ],
    [
      'a cross-region pending image keeps a slot',
      subject({ messageType: 'IMAGE', text: '', image: { mediaId: 'm', state: 'pending' } }),
      context({ ...allFeatures, crossRegion: true }),
      ['reactions', 'quote', 'forward', 'multiSelect', '(saveToNotebook)', 'delete'],
    ],
    [
      'a voice message',
      subject({ messageType: 'VOICE', text: '', voice: { transcriptLoading: false, transcriptShown: false } }),
      context(allFeatures),
      ['reactions', 'quote', 'multiSelect', 'favorite', 'voiceToText', 'delete'],
    ],
    [
      'a voice message whose transcript loads',
      subject({ messageType: 'VOICE', text: '', voice: { transcriptLoading: true, transcriptShown: false } }),
      context(allFeatures),
      ['reactions', 'quote', 'multiSelect', 'favorite', 'delete'],
    ],
  ])('%s', (_name, s, c, expected) => {
    expect(kinds(s, c)).toEqual(expected);
  });

  it('offers delete alone on system rows, and does not open an empty menu', () => {
    expect(resolveSystemRowActions().actions.map((a) => a.kind)).toEqual(['delete']);
    expect(
      messageMenuOpens(resolveMessageActions(subject({ messageType: 'IMAGE', text: '' }), context({ vizChat: true }))),
    ).toBe(false);
  });

  it('labels favorite by its state and voice to text by the transcript', () => {
    const saved = resolveMessageActions(
      subject(),
      context({ favorites: { loaded: true, isFavorited: true, islandAllows: true } }),
    );
    expect(saved.actions.find((a) => a.kind === 'favorite')?.labelKey).toBe('favorite.removeAction');
    const shown = resolveMessageActions(
      subject({ messageType: 'VOICE', text: '', voice: { transcriptLoading: false, transcriptShown: true } }),
      context(allFeatures),
    );
    expect(shown.actions.find((a) => a.kind === 'voiceToText')?.labelKey).toBe('chat.voiceToTextHide');
  });

  it.each([
    [secondsAgo(120), true],
    [secondsAgo(120.001), false],
    ['2025-03-01T11:58:30', true],
    [null, false],
  ])('recall window at %s: %s', (time, expected) => {
    expect(isWithinRecallWindow(time, NOW)).toBe(expected);
  });
});

describe('message menu placement', () => {
  const labels = ['Copy', 'Select text', 'Quote', 'Select', 'Unsend', 'Delete'].map((label) => ({ label }));

  it('measures labels within 54..96', () => {
    expect(menuActionWidth('Copy')).toBe(54);
    expect(menuActionWidth('复制文字')).toBe(54);
    expect(menuActionWidth('A much longer action label')).toBe(96);
    expect(menuActionWidth('Go', true)).toBe(76);
  });

  it('puts five actions a row, above a bubble with room, centred and clamped', () => {
    const layout = computeMessageActionMenuPosition({
      anchor: { x: 20, y: 400, width: 100, height: 40 },
      window: { width: 800, height: 600 },
      labels,
      quickRow: true,
    });
    expect(layout.rows).toEqual([[0, 1, 2, 3, 4], [5]]);
    expect(layout).toMatchObject({ placement: 'above', left: 12, height: 2 * 46 + 56, top: 400 - 16 - 148 });
    expect(layout.pointerX).toBe(70 - 12);
  });

  it('goes below a bubble near the top and stays inside a narrow window', () => {
    const layout = computeMessageActionMenuPosition({
      anchor: { x: 250, y: 30, width: 60, height: 30 },
      window: { width: 320, height: 500 },
      labels,
      quickRow: false,
    });
    expect(layout.placement).toBe('below');
    expect(layout.top).toBe(30 + 30 + 16);
    expect(layout.left + layout.width).toBeLessThanOrEqual(320 - 12);
    expect(layout.rows.flat()).toEqual([0, 1, 2, 3, 4, 5]);
    expect(layout.pointerX).toBeLessThanOrEqual(layout.width - 20);
  });
});
