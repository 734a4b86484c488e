import { describe, expect, it } from 'vitest';
import { resolveCardItemPress, resolveOutreachItemPress, type CardItemPressContext } from './card-item-press.ts';
import { resolveCardMessagePayload, type CardItemAction } from './card-messages.ts';

const payload = (type: string, data: unknown, instance: unknown = 'ci-1') => ({
  schema: 'lurq.card.message.v1',
  cardInstanceId: instance,
  fallbackText: 'fallback',
  card: { type, version: 1, locale: 'en-US', data },
  meta: {},
});

const mediaOk = (url: string) => url.startsWith('https://');
const resolve = (value: unknown) => resolveCardMessagePayload(value, { isMediaUrlAllowed: mediaOk });

describe('card message payloads', () => {
  it.each<[string, unknown, Record<string, unknown> | null]>([
    [
      'group invite',
      payload('collaboration.group_invite', { groupNo: 'g-1', title: 'Book club', description: 'Read with us' }),
      { variant: 'groupInvite', instanceId: 'ci-1', groupNo: 'g-1', title: 'Book club', description: 'Read with us' },
    ],
    [
      'group invite with a 33-character group number',
      payload('collaboration.group_invite', { groupNo: 'g'.repeat(33), title: 'x' }),
      null,
    ],
    [
      'game session in an unknown state reads as ended; a foreign icon is dropped',
      payload('game.session', { gameName: 'Gomoku', state: 'DONE', iconUrl: 'http://evil.test/i.png' }),
      { variant: 'gameSession', gameName: 'Gomoku', status: 'ENDED', iconUrl: null, text: null, hasResult: false },
    ],
    [
      'game session keeps an allowed icon',
      payload('game.session', { gameName: 'Gomoku', state: 'EXPIRED', iconUrl: 'https://cdn.test/g.png' }),
      { status: 'EXPIRED', iconUrl: 'https://cdn.test/g.png' },
    ],
    [
      'feature entry with a malformed action keeps the card without it',
      payload('proactive_outreach.feature_entry', {
        feature: 'notebook',
        title: 'Note',
        action: { type: 'say', text: '  ' },
      }),
      { variant: 'outreachFeatureEntry', feature: 'notebook', title: 'Note', subtitle: null, action: null },
    ],
    [
      'feature entry of an unknown feature',
      payload('proactive_outreach.feature_entry', { feature: 'game', title: 'x' }),
      null,
    ],
    [
      'a blank instance id reads as none',
      payload('reminder.recommendation', { items: [] }, ' '),
      { instanceId: null, items: [] },
    ],
    ['an unknown card type is left to the text', payload('onboarding.choice_list', { items: [] }), null],
    ['no card at all', { schema: 'lurq.card.message.v1' }, null],
  ])('%s', (_, input, expected) => {
    const card = resolve(input);
    if (expected === null) expect(card).toBeNull();
    else expect(card).toMatchObject(expected);
  });

  it('keeps the valid items of a choice list, first of each id, at most 20, pictures checked', () => {
    const items = [
      { id: 'a', title: 'First', icon: '📒', action: { type: 'say', text: 'hi' } },
      { id: 'a', title: 'Same id again' },
      { id: 'b', title: '' },
      { id: 7, title: 'Number id', icon: 'javascript:alert(1)' },
      { id: 'c', title: 'Picture', action: { type: 'showImage', imageUrl: 'http://evil.test/x.png' } },
      ...Array.from({ length: 30 }, (_, index) => ({ id: `n${index}`, title: `Item ${index}` })),
    ];
    const card = resolve(payload('proactive_outreach.choice_list', { title: 'Pick', items }));
    if (card?.variant !== 'outreachChoiceList') throw new Error('not a choice list');
    expect(card.items).toHaveLength(20);
    expect(card.items.slice(0, 3)).toEqual([
      { id: 'a', icon: '📒', title: 'First', subtitle: null, action: { type: 'say', text: 'hi' }, input: null },
      { id: '7', icon: null, title: 'Number id', subtitle: null, action: null, input: null },
      { id: 'c', icon: null, title: 'Picture', subtitle: null, action: null, input: null },
    ]);
  });

  const say = { type: 'say', text: 'Remind me to stretch' };
  it.each<[string, Record<string, unknown>, unknown]>([
    [
      'a whole preset input is kept',
      { action: say, input: { messageTemplate: 'Remind me to {text}', maxLength: 50, examples: ['stretch'] } },
      { messageTemplate: 'Remind me to {text}', maxLength: 50, examples: ['stretch'] },
    ],
    [
      'an input without a template still asks',
      { action: say, input: { placeholder: 'What?' } },
      { placeholder: 'What?' },
    ],
    ['a template without the slot is no input', { action: say, input: { messageTemplate: 'Remind me' } }, null],
    ['a malformed input is none', { action: say, input: { maxLength: -1 } }, null],
    ['only a text to send asks for one', { action: { type: 'newPage', link: '/add-friends' }, input: {} }, null],
  ])('preset input: %s', (_, item, expected) => {
    const card = resolve(payload('proactive_outreach.choice_list', { items: [{ id: 'x', title: 'X', ...item }] }));
    if (card?.variant !== 'outreachChoiceList') throw new Error('not a choice list');
    expect(card.items[0]?.input).toEqual(expected);
  });

  const participants = [
    { participantType: 'USER', displayName: ' Mira ', avatar: 'https://cdn.test/mira.png' },
    { participantType: 'AI_AGENT', displayName: 'Octo', avatar: 'octo' },
    { participantType: 'USER', displayName: 'Theo', avatar: null },
  ];
  it.each<[string, unknown, unknown]>([
    [
      "the ticket's members, each with its avatar or the chat's person of that name",
      { members: [{ name: 'Theo', avatarKey: 'pixel:fox' }, { name: ' Mira ' }, { name: 'Ana', avatarKey: ' ' }] },
      [
        { name: 'Theo', avatar: 'pixel:fox' },
        { name: 'Mira', avatar: 'https://cdn.test/mira.png' },
        { name: 'Ana', avatar: null },
      ],
    ],
    [
      'members that do not parse are dropped',
      { members: [{ name: '' }, 'Theo', { avatarKey: 'x' }, { name: 7 }, { name: 'Octo', avatarKey: 3 }] },
      [{ name: 'Octo', avatar: null }],
    ],
    [
      "without members the list is the chat's people",
      undefined,
      [
        { name: 'Mira', avatar: 'https://cdn.test/mira.png' },
        { name: 'Theo', avatar: null },
      ],
    ],
    ['a malformed ticket reads as none', 'ticket', [{ name: 'Mira' }, { name: 'Theo' }]],
    ['no member that parses reads as none', { members: [{ name: ' ' }] }, [{ name: 'Mira' }, { name: 'Theo' }]],
  ])('members: %s', (_, ticket, expected) => {
    const card = resolveCardMessagePayload(payload('reminder.recommendation', { items: [], ticket }), {
      isMediaUrlAllowed: mediaOk,
      participants,
    });
    if (card?.variant !== 'reminderRecommend') throw new Error('not a recommendation');
    expect(card.members).toMatchObject(expected as object[]);
    expect(card.members).toHaveLength((expected as unknown[]).length);
  });

  it('caps the members at 20', () => {
    const members = Array.from({ length: 25 }, (_, index) => ({ name: `P${index}` }));
    const card = resolve(payload('reminder.recommendation', { items: [], ticket: { members } }));
    expect(card?.variant === 'reminderRecommend' && card.members.length).toBe(20);
  });
});

describe('card item presses', () => {
  const context = (overrides: Partial<CardItemPressContext> = {}): CardItemPressContext => ({
    conversationId: 'c1',
    spaceNo: 's1',
    hasScreen: () => true,
    canUseCapability: () => true,
    canShowImage: true,
    ...overrides,
  });

  it.each<[string, CardItemAction, Partial<CardItemPressContext>, unknown]>([
    ['say trims', { type: 'say', text: ' Hello ' }, {}, { kind: 'say', text: 'Hello' }],
    [
      'a listed page gets the island and conversation',
      { type: 'newPage', link: 'lurq://divination?initialKind=tarot' },
      {},
      { kind: 'navigate', href: '/divination?initialKind=tarot&spaceNo=s1&conversationId=c1' },
    ],
    ['a page outside the list does nothing', { type: 'newPage', link: '/settings' }, {}, null],
    [
      'a page the app does not have yet is absent',
      { type: 'newPage', link: '/add-friends' },
      { hasScreen: () => false },
      null,
    ],
    [
      'a page the island does not allow says so',
      { type: 'newPage', link: '/notebook/n1' },
      { canUseCapability: (name) => name !== 'notebook' },
      { kind: 'unsupported' },
    ],
    [
      'a picture without a viewer is absent',
      { type: 'showImage', imageUrl: 'https://x.test/a.png' },
      { canShowImage: false },
      null,
    ],
    [
      'a picture opens',
      { type: 'showImage', imageUrl: 'https://x.test/a.png' },
      {},
      { kind: 'showImage', url: 'https://x.test/a.png' },
    ],
  ])('%s', (_, action, overrides, expected) => {
    expect(resolveCardItemPress(action, context(overrides))).toEqual(expected);
  });

  it.each<[string, CardItemAction, boolean, unknown]>([
    ['a text that asks for input goes to the composer', { type: 'say', text: ' Remind me ' }, true, 'prefill'],
    ['a text without input is sent', { type: 'say', text: 'Hello' }, false, 'say'],
    ['a page opens whatever its input', { type: 'newPage', link: '/add-friends' }, true, 'navigate'],
  ])('outreach item: %s', (_, action, asks, kind) => {
    const press = resolveOutreachItemPress({ action, input: asks ? { placeholder: 'What?' } : null }, context());
    expect(press?.kind).toBe(kind);
    if (action.type === 'say') expect(press).toMatchObject({ text: action.text.trim() });
  });
});
