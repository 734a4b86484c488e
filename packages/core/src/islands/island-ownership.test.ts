import { describe, expect, it } from 'vitest';
import { capabilityForRoute, renderingCapabilitiesChanged } from './island-capabilities.ts';
import {
  islandCapability,
  islandSendBlock,
  mergeIslandCapabilities,
  resolveIslandOwnership,
  type IslandOwnership,
} from './island-ownership.ts';
import type { IslandSummary } from './island-summary.ts';
import { makeIsland } from '../im/test-support/islands.ts';

const collaboration = {
  groupNo: 'G1',
  theme: 't',
  plan: null,
  ownerUserNo: 'u',
  revision: 0,
  runtimeGeneration: 1,
  membershipGeneration: 1,
  aiAvailability: 'READY' as const,
  unreadSpeakers: [],
  unreadSpeakerCount: 0,
};

const own = (island: IslandSummary, id: string, aliases = {}) => resolveIslandOwnership([island], false, id, aliases);

describe('ownership', () => {
  it.each([
    ['no list, not failed', null, false, 'g1', 'unloaded'],
    ['no list after a failure', null, true, 'g1', 'failed'],
    ['not listed', [makeIsland()], false, 'x', 'unknown'],
    ['an island without a list', [makeIsland()], false, 'g1', 'ordinary'],
    ['a remote island by its space number', [makeIsland({ remote: true })], false, 's1', 'listed'],
  ] as const)('%s', (_name, islands, failed, id, kind) => {
    expect(resolveIslandOwnership(islands as IslandSummary[] | null, failed, id, {}).kind).toBe(kind);
  });

  it('resolves an alias-only id to its island as a private chat', () => {
    const listed = makeIsland({ capabilities: ['text'], directAi: null });
    expect(own(listed, 'hidden-dm', { 'hidden-dm': 's1' })).toMatchObject({ kind: 'listed', privateChat: true });
  });
});

describe('capability checks', () => {
  const listedPair = makeIsland({ capabilities: ['text', 'direct_ai', 'image', 'photo'] });
  const cases: [string, IslandOwnership, string, boolean][] = [
    ['remote without a list refuses text', own(makeIsland({ remote: true }), 'g1'), 'text', false],
    ['listed pair group allows a listed name', own(listedPair, 'g1'), 'image', true],
    ['listed pair private chat allows direct_ai', own(listedPair, 'd1'), 'direct_ai', true],
    ['listed pair private chat allows text', own(listedPair, 'd1'), 'text', true],
    ['listed pair private chat refuses image', own(listedPair, 'd1'), 'image', false],
    ['private chat refuses text the list lacks', own(makeIsland({ capabilities: ['direct_ai'] }), 'd1'), 'text', false],
    ['unloaded allows a base capability', { kind: 'unloaded' }, 'recall', true],
    ['unloaded refuses the rest', { kind: 'unloaded' }, 'image', false],
    ['failed allows a base capability', { kind: 'failed' }, 'message_reactions', true],
    [
      'collaboration group folds photo.write',
      own(makeIsland({ capabilities: ['photo'], collaborationGroup: collaboration }), 'g1'),
      'photo.write',
      true,
    ],
    [
      'collaboration group checks notebook.write as notebook',
      own(makeIsland({ capabilities: ['notebook'], collaborationGroup: collaboration }), 'd1'),
      'notebook.write',
      true,
    ],
    ['a pair island does not fold', own(makeIsland({ capabilities: ['photo'] }), 'g1'), 'photo.write', false],
    ['ordinary islands allow anything', own(makeIsland(), 'g1'), 'oyster_game', true],
    ['unknown ids allow anything', { kind: 'unknown' }, 'game', true],
  ];
  it.each(cases)('%s', (_name, ownership, name, allowed) => {
    expect(islandCapability(ownership, name)).toBe(allowed);
  });
});

describe('send block', () => {
  const emoji = (n: number) => '😀'.repeat(n);
  const listed = own(makeIsland({ capabilities: ['text', 'quote'] }), 'g1');
  it.each([
    ['4000 emoji on a listed island', listed, { text: emoji(4000) }, null],
    ['4001 emoji on a listed island', listed, { text: emoji(4001) }, 'textTooLong'],
    ['4001 emoji on an ordinary island', own(makeIsland(), 'g1'), { text: emoji(4001) }, null],
    ['an image on a list without image', listed, { text: 'hi', media: [{ kind: 'image' as const }] }, 'unsupported'],
    ['a quote allowed', listed, { text: 'hi', quote: true }, null],
    ['an empty text asks nothing', own(makeIsland({ remote: true }), 'g1'), { text: '' }, null],
  ])('%s', (_name, ownership, parts, expected) => {
    expect(islandSendBlock(ownership, parts)).toBe(expected);
  });
});

describe('capability merge', () => {
  it.each([
    ['version 3 after 4 keeps 4', 4, 3, ['a'], ['a'], 4, false],
    ['absent after 4 keeps 4', 4, undefined, ['a'], ['a'], 4, false],
    ['version 5 after 4 takes 5', 4, 5, ['b'], ['b'], 5, true],
    ['equal versions take the incoming', 4, 4, ['b'], ['b'], 4, true],
  ])('%s', (_name, oldVersion, newVersion, newCaps, expectedCaps, expectedVersion, newReachable) => {
    const previous = makeIsland({ capabilities: ['a'], capabilitiesVersion: oldVersion, reachable: false });
    const next = makeIsland({ capabilities: newCaps, reachable: true });
    if (newVersion !== undefined) next.capabilitiesVersion = newVersion;
    const merged = mergeIslandCapabilities(previous, next);
    expect(merged.capabilities).toEqual(expectedCaps);
    expect(merged.capabilitiesVersion).toBe(expectedVersion);
    expect(merged.reachable).toBe(newReachable);
  });
});

describe('routes and rendering capabilities', () => {
  it.each([
    ['/notebook/', 'notebook'],
    ['/notebook/page?x=1', 'notebook'],
    ['/divination#top', 'metaphysics'],
    ['/oyster/farm', 'oyster_game'],
    ['/oyster', null],
    ['/chat/group/1', null],
  ])('%s needs %s', (path, capability) => {
    expect(capabilityForRoute(path)).toBe(capability);
  });

  it('treats a missing list as allowing everything', () => {
    expect(renderingCapabilitiesChanged(undefined, ['image'])).toBe(true);
    expect(renderingCapabilitiesChanged(['text'], ['text', 'group_chat'])).toBe(false);
  });
});
