import { describe, expect, it } from 'vitest';
import { quickBarItemState, visibleQuickBarItems, type QuickBarAvailabilityInput } from './quick-bar-availability.ts';

const chat = (kind: 'group' | 'dm', declared: string[], notOffered: string[] = []): QuickBarAvailabilityInput => ({
  kind,
  declared,
  offered: (item) => !notOffered.includes(item),
});

describe('which chips show', () => {
  it.each<[string, { personal: boolean; pinned: string[] }, QuickBarAvailabilityInput, string[]]>([
    [
      'the personal bar keeps the pins’ order and drops mini apps and the vibe test',
      { personal: true, pinned: ['app:tarot', 'private', 'nbti', 'reminder'] },
      chat('group', ['reminder', 'private']),
      ['private', 'reminder'],
    ],
    [
      'a pin whose feature this build lacks does not show',
      { personal: true, pinned: ['divination', 'private'] },
      chat('group', ['private']),
      ['private'],
    ],
    [
      'the private chat only in group chats that offer it',
      { personal: true, pinned: ['private', 'reminder'] },
      chat('dm', ['reminder', 'private']),
      ['reminder'],
    ],
    [
      'nor where the island withholds it',
      { personal: true, pinned: ['private'] },
      chat('group', ['private'], ['private']),
      [],
    ],
    [
      'the simple bar: divination then reminder, whatever the declared order, never the private chat',
      { personal: false, pinned: ['private'] },
      chat('group', ['reminder', 'private', 'divination']),
      ['divination', 'reminder'],
    ],
  ])('%s', (_name, bar, input, expected) => {
    expect(visibleQuickBarItems(bar, input)).toEqual(expected);
  });

  it.each([
    ['private', chat('dm', ['private']), 'unavailableHere'],
    ['reminder', chat('group', ['reminder'], ['reminder']), 'unavailableHere'],
    ['app:tarot', chat('group', ['private']), 'unavailableNow'],
    ['nbti', chat('group', ['nbti']), 'unavailableNow'],
    ['divination', chat('group', ['private']), 'unavailableNow'],
    ['private', chat('group', ['private']), 'available'],
  ])('%s in %o is %s', (item, input, expected) => {
    expect(quickBarItemState(item, input)).toBe(expected);
  });
});
