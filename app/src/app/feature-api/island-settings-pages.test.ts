import type { IslandSummary } from '@lurq/core';
import { describe, expect, it } from 'vitest';
import { createFeatureRegistry } from '../composition/feature-registry';
import { islandSettingsPageFor } from './app-services';
import { defineFeature } from './feature-manifest';

const island = (collaboration: boolean, archived = false) =>
  ({
    spaceNo: '1001',
    conversationId: 'conv-1',
    archived,
    collaborationGroup: collaboration ? { groupNo: 'g1' } : null,
  }) as unknown as IslandSummary;

const Page = () => null;
const groups = defineFeature({
  name: 'groups',
  entries: {
    islandSettingsPages: [
      { id: 'groups.manage', applies: (candidate) => candidate.collaborationGroup !== null, Component: Page },
    ],
  },
});
const archive = defineFeature({
  name: 'archive',
  entries: {
    islandSettingsPages: [{ id: 'archive.page', order: -1, applies: (c) => c.archived === true, Component: Page }],
  },
});

describe('the page shown at an island settings route', () => {
  const registry = createFeatureRegistry([groups, archive]);
  it.each([
    ['an ordinary island keeps the ordinary page', island(false), null],
    ['a collaboration group gets the page its feature declares', island(true), 'groups.manage'],
    ['the lower order wins when two pages apply', island(true, true), 'archive.page'],
    ['an island not known yet gets none', null, null],
  ])('%s', (_name, candidate, expected) => {
    expect(islandSettingsPageFor(registry.islandSettingsPages, candidate)?.id ?? null).toBe(expected);
  });

  it('refuses two features declaring one page id', () => {
    const twin = defineFeature({ name: 'twin', entries: { islandSettingsPages: groups.entries!.islandSettingsPages } });
    expect(() => createFeatureRegistry([groups, twin])).toThrow(/groups.manage/);
  });

  it('offers none while no feature declares one', () => {
    expect(islandSettingsPageFor(createFeatureRegistry([]).islandSettingsPages, island(true))).toBeNull();
  });
});
