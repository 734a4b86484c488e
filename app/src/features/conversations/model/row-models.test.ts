import { makeIsland } from '@lurq/core/testing';
import type { IslandMember } from '@lurq/core';
import { collaborationGroupDetailsSchema } from '@lurq/schemas';
import { describe, expect, it } from 'vitest';
import { islandCardModel, nextUnreadIsland, type RowContext } from './row-models';

const NOW = Date.parse('2026-03-10T12:00:00Z');

function context(overrides: Partial<RowContext> = {}): RowContext {
  return {
    t: (key, values) => (values ? `${key}:${JSON.stringify(values)}` : key),
    locale: 'en-US',
    now: NOW,
    pinned: {},
    drafts: {},
    showTime: true,
    previewText: (preview, fallbackKey) => preview ?? fallbackKey,
    parseTime: Date.parse,
    ...overrides,
  };
}

const agent: IslandMember = {
  participantId: 's1:ai',
  participantType: 'AI_AGENT',
  avatar: null,
  avatarFrame: null,
  displayName: 'Rira',
  personNo: null,
  role: null,
};

const person = (personNo: string | null) => ({ personNo, nickname: personNo ?? 'agent', claimed: true });

function collaboration(speakers: ReturnType<typeof person>[]) {
  return collaborationGroupDetailsSchema.parse({
    groupNo: 'g1',
    theme: '',
    ownerUserNo: 'u1',
    revision: 1,
    membershipGeneration: 1,
    aiAvailability: 'READY',
    unreadSpeakers: speakers,
    unreadSpeakerCount: speakers.length,
  });
}

describe('island card rows', () => {
  it('shows a draft on one line in place of the preview, and ignores a blank one', () => {
    const island = makeIsland({ lastMessagePreview: 'see you' });
    const drafts = { g1: 'half\n  written ', d1: '   ' };
    const card = islandCardModel(island, context({ drafts }));
    expect(card.group).toMatchObject({ draft: 'half written', preview: 'see you' });
    expect(card.dm).toMatchObject({ draft: null, preview: 'conversations.dmSubtitle' });
  });

  it.each([
    ['no settings', undefined, false],
    ['level ALL', { level: 'ALL', muteUntil: null, version: 1 }, false],
    ['level NONE', { level: 'NONE', muteUntil: null, version: 1 }, true],
    ['muted until later', { level: 'ALL', muteUntil: '2026-03-10T13:00:00Z', version: 1 }, true],
    ['muted until earlier', { level: 'ALL', muteUntil: '2026-03-10T11:00:00Z', version: 1 }, false],
  ])('group mute with %s', (_, notificationSettings, muted) => {
    const island = makeIsland({ notificationSettings });
    expect(islandCardModel(island, context()).group.muted).toBe(muted);
  });

  it.each([
    ['unread: people only, at most three', 5, ['a', null, 'b', 'c', 'd'], ['a', 'b', 'c']],
    ['nothing unread: none', 0, ['a', 'b'], []],
  ])('unread speakers with %s', (_, unreadCount, speakers, shown) => {
    const island = makeIsland({ unreadCount, collaborationGroup: collaboration(speakers.map(person)) });
    expect(islandCardModel(island, context()).group.speakers.map((p) => p.personNo)).toEqual(shown);
  });

  it('names rows from the island, else from the fallbacks; the private chat of a group has its own subtitle', () => {
    const named = islandCardModel(makeIsland({ displayName: 'Book club', members: [agent] }), context());
    expect([named.group.title, named.dm?.title]).toEqual(['Book club', 'Rira']);
    const bare = islandCardModel(makeIsland({ collaborationGroup: collaboration([]) }), context());
    expect([bare.group.title, bare.dm?.title, bare.group.preview, bare.dm?.preview]).toEqual([
      'chat.groupTitle',
      'conversations.dmTitle',
      'conversations.groupSubtitle',
      'collaboration.dmSubtitle',
    ]);
  });

  it('shows the time unless the launch settings switch it off, and clamps a negative unread count', () => {
    const island = makeIsland({ lastMessageAt: '2026-03-10T11:58:00Z', unreadCount: -2 });
    expect(islandCardModel(island, context()).group.time).not.toBe('');
    expect(islandCardModel(island, context({ showTime: false })).group).toMatchObject({ time: '', unread: 0 });
  });
});

describe('locating the next island with unread messages', () => {
  const islands = [
    makeIsland({ spaceNo: 'a' }),
    makeIsland({ spaceNo: 'b', unreadCount: 2 }),
    makeIsland({ spaceNo: 'c' }),
    makeIsland({
      spaceNo: 'd',
      directAi: {
        conversationId: 'dd',
        unreadCount: 1,
        lastMessagePreview: null,
        lastMessageAt: null,
        lastMessageSeq: null,
      },
    }),
  ];
  it.each([
    [null, 'b'],
    ['b', 'd'],
    ['d', 'b'],
    ['gone', 'b'],
  ])('after %s lands on %s', (last, next) => {
    expect(nextUnreadIsland(islands, last)).toBe(next);
  });
  it('gives none when nothing is unread', () => {
    expect(nextUnreadIsland([makeIsland({ spaceNo: 'a' })], null)).toBeNull();
  });
});
