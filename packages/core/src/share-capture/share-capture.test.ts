import type { ImMessage, ImQuotedMessage } from '@lurq/schemas';
import { describe, expect, it } from 'vitest';
import { captureSelectedChatMessage, selectedChatEntryForShare, type ShareCaptureRow } from './share-capture.ts';
import { isOwnContentIcon, shareSummary } from './share-cards.ts';

const t = (key: string) => `t:${key}`;

const message = (overrides: Partial<ImMessage> = {}): ImMessage => ({
  messageId: 'm1',
  conversationId: 'c1',
  conversationSeq: 1,
  messageType: 'TEXT',
  serverReceivedAt: '2025-03-01T12:00:00',
  ...overrides,
});

const row = (overrides: Partial<ShareCaptureRow> = {}): ShareCaptureRow => ({
  role: 'them',
  name: 'Theo',
  avatar: 'a1',
  avatarFrame: 'f1',
  text: 'hi',
  ...overrides,
});

const capture = (r: ShareCaptureRow, m = message()) =>
  captureSelectedChatMessage(r, m, { t, mentionLabels: ['Mira', 'Theo'], contentHosts: ['content.lurq.app'] });

describe('share capture: entry kinds', () => {
  it.each([
    ['a text', row({ text: 'hey @Mira and @Mira' }), message(), { kind: 'TEXT', text: 'hey @Mira and @Mira' }],
    [
      'an image, previewable',
      row({ text: '', image: { uri: 'https://i/x.png', cacheKey: 'k', width: 40, height: 30, previewable: true } }),
      message({ messageType: 'IMAGE' }),
      { kind: 'IMAGE', cacheKey: 'k', image: { url: 'https://i/x.png', width: 40, height: 30 } },
    ],
    [
      'an image still pending: no URL',
      row({ text: '', image: { uri: 'https://i/x.png', width: 40, height: 30, previewable: false } }),
      message({ messageType: 'IMAGE' }),
      { kind: 'IMAGE', image: { width: 40, height: 30 } },
    ],
    [
      'a video',
      row({
        text: '',
        video: {
          thumbnailUri: 'file:///t.jpg',
          fallbackThumbnailUri: 'https://t',
          width: 9,
          height: 16,
          durationMs: 5000,
        },
      }),
      message({ messageType: 'VIDEO' }),
      {
        kind: 'VIDEO',
        durationMs: 5000,
        cover: { url: 'file:///t.jpg', width: 9, height: 16 },
        fallbackCover: 'https://t',
      },
    ],
    [
      'a voice message',
      row({ text: '', voice: { durationMs: 3000 } }),
      message({ messageType: 'VOICE' }),
      { kind: 'VOICE', durationMs: 3000 },
    ],
    [
      'a custom sticker shows its still',
      row({
        text: '',
        sticker: { source: 'CUSTOM', uri: 'https://s/a.gif', stillUri: 'https://s/a.png', cacheKey: 'custom-meme:5' },
      }),
      message({ messageType: 'STICKER' }),
      { kind: 'STICKER', refreshable: true, cacheKey: 'custom-meme:5', image: { url: 'https://s/a.png' } },
    ],
    [
      'a shared fragment',
      row({
        text: '',
        sharedContent: {
          type: 'share.chat_fragment',
          messageCount: 3,
          summary: [{ text: 'x' }],
          islandName: 'Book club',
        },
      }),
      message({ messageType: 'CARD' }),
      { kind: 'FRAGMENT', messageCount: 3, summary: [{ text: 'x' }] },
    ],
    [
      'a shared profile card',
      row({
        text: '',
        sharedContent: { type: 'share.profile_card', nickname: 'Noa', tags: ['a'], userNo: '9', signature: 'hi' },
      }),
      message({ messageType: 'CARD' }),
      {
        kind: 'READ_ONLY_CARD',
        title: 't:contentShare.profile',
        card: { style: 'profile', person: { nickname: 'Noa' }, tags: ['a'], signature: 'hi' },
      },
    ],
    [
      'a legacy dock post',
      row({ text: '', sharedContent: { type: 'share.dock_recruitment', mode: 'LEGACY' } }),
      message({ messageType: 'CARD' }),
      { kind: 'READ_ONLY_CARD', title: 't:contentShare.dockPost' },
    ],
    [
      'a group invite',
      row({ text: '', card: { variant: 'groupInvite', title: 'Join us', description: '  come\n\nalong ' } }),
      message({ messageType: 'CARD' }),
      {
        kind: 'READ_ONLY_CARD',
        title: 't:collaboration.inviteStep',
        card: { style: 'group_invite', title: 'Join us', summary: 'come along' },
      },
    ],
    [
      'a choice list without its first-meet view',
      row({ text: '', card: { variant: 'choiceList' } }),
      message({ messageType: 'CARD' }),
      { kind: 'READ_ONLY_CARD', title: 't:contentShare.firstMeet' },
    ],
    [
      'a fortune stick',
      row({
        text: '',
        card: {
          variant: 'metaphysicsQian',
          direction: 'up',
          qian: { number: 7, heading: 'Calm', level: 'Good', poem: 'p' },
        },
      }),
      message({ messageType: 'CARD' }),
      {
        kind: 'READ_ONLY_CARD',
        title: 't:divination.qian.panelTitle',
        activity: { kind: 'QIAN', direction: 'up', lines: [{ text: '7 · Calm · Good', detail: 'p' }] },
      },
    ],
    [
      'a game invite with a foreign icon',
      row({
        text: '',
        card: {
          variant: 'gameSession',
          cardName: 'Dice',
          iconUrl: 'https://evil.test/i.png',
          status: 'WAITING',
          initiator: { nickname: 'Theo' },
        },
      }),
      message({ messageType: 'CARD' }),
      {
        kind: 'READ_ONLY_CARD',
        title: 'Dice',
        activity: { kind: 'GAME_INVITE', title: 'Dice', status: 'ENDED', lines: [{ text: 'Theo' }] },
      },
    ],
    [
      'a folded reminder configuration',
      row({ text: 'r', reminder: { kind: 'config', folded: true, summary: 's', stackTitles: ['a', 'b', 'c'] } }),
      message(),
      {
        kind: 'TEXT',
        text: '',
        activity: { kind: 'REMINDER' },
        reminderConfig: { list: true, folded: { summary: 's', titles: ['a', 'b'] } },
      },
    ],
    [
      'an unknown card',
      row({ text: 'Card text' }),
      message({ messageType: 'CARD' }),
      { kind: 'READ_ONLY_CARD', title: 'Card text' },
    ],
    [
      'a text whose receipt lists the scratch note',
      row({ role: 'ai', notebookReceipt: { items: [{ path: '/a.md' }, { path: '/notebook.md' }] } }),
      message(),
      { kind: 'TEXT', text: 'hi', notebookHasScratch: true },
    ],
  ])('%s', (_name, r, m, expected) => {
    const captured = capture(r, m);
    expect(captured?.entry).toMatchObject({ entryId: 'm1', sentAt: '2025-03-01T12:00:00.000Z', ...expected });
    if (expected.kind !== 'READ_ONLY_CARD' || !('card' in expected)) {
      expect(captured?.entry).not.toHaveProperty('card');
    }
  });

  it('fills the sender block: names, sides, mentions, markers', () => {
    const ai = capture(row({ role: 'ai', name: ' ', markdown: true, notebookReceipt: { items: [] } }));
    expect(ai?.entry).toMatchObject({
      sender: {
        nickname: 't:group.mascotName',
        avatar: 'a1',
        chat: {
          side: 'AI',
          markdown: true,
          notebookReceipt: { style: 'notebook_receipt', title: 't:notebook.receipt.firstTime' },
        },
      },
    });
    expect(ai?.entry).not.toHaveProperty('sender.avatarFrame');

    const mine = captureSelectedChatMessage(row({ role: 'me', name: null, text: '@Theo @Mira @Theo' }), message(), {
      t,
      selfNickname: 'Mira',
      avatar: 'given',
      mentionLabels: ['Mira', 'Theo'],
    });
    expect(mine?.entry).toMatchObject({
      sender: { nickname: 'Mira', avatar: 'given', chat: { side: 'SELF', mentionLabels: ['Theo', 'Mira'] } },
    });

    const app = capture(row({ attachedCard: { style: 'app_attachment', shareSummary: 'x'.repeat(400) } }));
    const card = app?.entry.kind === 'TEXT' ? app.entry.sender.chat.staticCard : undefined;
    expect(card?.title).toBe('t:miniApp.title');
    expect(Array.from(card?.summary ?? '')).toHaveLength(300);
    expect(card?.summary?.endsWith('…')).toBe(true);
  });

  it.each([
    [
      'available text',
      { quoteState: 'AVAILABLE', messageType: 'TEXT', contentPreview: 'earlier', senderDisplayName: 'Ann' },
      { senderName: 'Ann', text: 'earlier' },
    ],
    [
      'available image',
      { quoteState: 'AVAILABLE', messageType: 'IMAGE', senderDisplayName: 'Ann' },
      { senderName: 'Ann', text: 't:contentShare.image' },
    ],
    [
      'a card with its share preview',
      { quoteState: 'AVAILABLE', messageType: 'CARD', shareCardPreview: { senderName: 'Bo', text: 'fragment' } },
      { senderName: 'Bo', text: 'fragment' },
    ],
    ['recalled', { quoteState: 'RECALLED', messageType: 'TEXT', contentPreview: 'gone' }, undefined],
    ['no text', { quoteState: 'AVAILABLE', messageType: 'TEXT', contentPreview: '' }, undefined],
  ])('quotes %s', (_name, quoted, expected) => {
    const captured = capture(
      row({ quotedMessage: { messageId: 'q1', ...quoted } as ImQuotedMessage }),
      message({ quotedMessageId: 'q1' }),
    );
    expect(captured?.entry.kind !== 'FIRST_MEET' && captured?.entry.quote).toEqual(expected);
    expect(captured?.quotedMessageId).toBe('q1');
  });

  it.each([
    ['a row waiting for its attached card', row({ attachedCardPending: true }), message()],
    ['a message without a readable time', row(), message({ serverReceivedAt: 'never' })],
  ])('does not capture %s', (_name, r, m) => {
    expect(capture(r, m)).toBeNull();
  });

  it('reports the shared profile number and the reminder fold state', () => {
    const profile = capture(
      row({ sharedContent: { type: 'share.profile_card', nickname: 'N', tags: [], userNo: '42' } }),
    );
    expect(profile?.sharedProfileUserNo).toBe('42');
    expect(capture(row({ reminder: { kind: 'config', folded: false } }))?.reminderFolded).toBe(false);
  });
});

describe('share entries with reactions', () => {
  const reacted = message({
    reactions: [
      {
        reactionTypeId: 'smile',
        count: 3,
        emoji: '🙂',
        participants: [
          { participantId: 'p1', displayName: 'Ann' },
          { participantId: 'me', displayName: ' Mira ' },
          { participantId: 'p3', displayName: 'Bo' },
        ],
      },
      { reactionTypeId: 'cry', count: 0, participants: [] },
    ],
  });

  it('puts reactions with a count on the sender block, highlighting my own', () => {
    const entry = selectedChatEntryForShare(capture(row(), reacted)!, 'me');
    expect(entry.kind !== 'FIRST_MEET' && entry.sender.chat.reactions).toEqual([
      { id: 'smile', count: 3, emoji: '🙂', names: ['Ann', 'Mira'], highlighted: true },
    ]);
  });

  it('puts them on the first-meet view of a choice list', () => {
    const captured = capture(
      row({ card: { variant: 'choiceList' }, firstMeet: { variant: 'ticket', presentation: { layout: 1 } } }),
      reacted,
    );
    const entry = selectedChatEntryForShare(captured!, null);
    expect(entry).toMatchObject({
      kind: 'FIRST_MEET',
      variant: 'ticket',
      presentation: {
        layout: 1,
        sender: { nickname: 'Theo', avatar: 'a1' },
        reactions: [{ id: 'smile', highlighted: false }],
      },
    });
  });
});

describe('share helpers', () => {
  it('collapses and cuts summaries', () => {
    expect(shareSummary(' a \n\t b ')).toBe('a b');
    expect(shareSummary('x'.repeat(200))).toHaveLength(180);
  });

  it.each([
    ['https://content.lurq.app/g/icon.png', true],
    ['http://content.lurq.app/g/icon.png', false],
    ['https://content.lurq.app/g/../x.png', false],
    ['https://content.lurq.app/g/i.png?x=1', false],
    ['https://cdn.other.app/i.png', false],
    [null, false],
  ])('game icon %s → %s', (url, expected) => {
    expect(isOwnContentIcon(url, ['content.lurq.app'])).toBe(expected);
  });
});
