import { describe, expect, it } from 'vitest';
import {
  decodeGroupFirstMeet,
  decodeGroupNarrative,
  decodeGroupPlan,
  decodeGroupWelcome,
  encodeGroupPlan,
  type GroupPlan,
} from './group-plan.ts';

const plan = (fields: Record<string, unknown>) => JSON.stringify({ version: 1, items: [], ...fields });

describe('group plan text', () => {
  it.each<[string, GroupPlan]>([
    [
      'items with and without skills',
      {
        items: [
          { title: 'Read', description: 'a book a month', skills: ['notebook'] },
          { title: 'Meet', description: '' },
        ],
      },
    ],
    [
      'every optional part',
      {
        items: [],
        welcome: { text: 'Hi all', theme: 'books', locale: 'en-US' },
        narrative: { understanding: 'Old classmates', assistantRole: 'Keeps the list' },
        firstMeet: {
          greeting: 'Hello!',
          presets: [
            { skill: 'reminder', title: 'Monthly', description: '', message: 'Remind us', timeHint: 'monthly' },
          ],
        },
      },
    ],
  ])('round-trips %s', (_, value) => {
    const text = encodeGroupPlan(value);
    expect(decodeGroupPlan(text)).toEqual(value.items);
    expect(decodeGroupWelcome(text)).toEqual(value.welcome ?? null);
    expect(decodeGroupNarrative(text)).toEqual(value.narrative ?? null);
    expect(decodeGroupFirstMeet(text)).toEqual(value.firstMeet ?? null);
  });

  it.each<[string, string | null, unknown]>([
    ['nothing', null, []],
    ['a blank text', '  \n', []],
    ['free text', 'We read together', [{ title: '', description: 'We read together' }]],
    ['JSON that is not a plan', '{"version":2,"items":[]}', [{ title: '', description: '{"version":2,"items":[]}' }]],
    [
      'an item without a description',
      plan({ items: [{ title: 'x' }, { title: 'y', description: 'z' }] }),
      [{ title: 'y', description: 'z' }],
    ],
    [
      'repeated skills',
      plan({ items: [{ title: 'a', description: 'b', skills: ['chat', 'chat', 'notebook'] }] }),
      [{ title: 'a', description: 'b', skills: ['chat', 'notebook'] }],
    ],
    [
      'twelve skills',
      plan({ items: [{ title: 'a', description: 'b', skills: Array.from({ length: 12 }, (_, i) => `s${i}`) }] }),
      [{ title: 'a', description: 'b' }],
    ],
    [
      'a blank skill',
      plan({ items: [{ title: 'a', description: 'b', skills: ['chat', ' '] }] }),
      [{ title: 'a', description: 'b' }],
    ],
    [
      'a skill id of 65 characters',
      plan({ items: [{ title: 'a', description: 'b', skills: ['x'.repeat(65)] }] }),
      [{ title: 'a', description: 'b' }],
    ],
  ])('reads %s', (_, text, items) => {
    expect(decodeGroupPlan(text)).toEqual(items);
  });

  it.each<[string, Record<string, unknown>, unknown]>([
    [
      'a trimmed welcome',
      { welcome: { text: '  Hi  ', theme: 't', locale: 'en-US' } },
      { text: 'Hi', theme: 't', locale: 'en-US' },
    ],
    ['a blank welcome', { welcome: { text: '   ', theme: 't', locale: 'en-US' } }, null],
    ['a welcome of 401 characters', { welcome: { text: 'w'.repeat(401), theme: 't', locale: 'en-US' } }, null],
  ])('welcome: %s', (_, fields, welcome) => {
    expect(decodeGroupWelcome(plan(fields))).toEqual(welcome);
  });

  it.each<[string, Record<string, unknown>, unknown]>([
    [
      'only an understanding',
      { narrative: { understanding: ' friends ', assistantRole: '' } },
      { understanding: 'friends' },
    ],
    ['a role too long', { narrative: { understanding: 'u', assistantRole: 'r'.repeat(801) } }, { understanding: 'u' }],
    ['nothing usable', { narrative: { understanding: ' ' } }, null],
  ])('narrative: %s', (_, fields, narrative) => {
    expect(decodeGroupNarrative(plan(fields))).toEqual(narrative);
  });

  const preset = { skill: 'notebook', title: 't', description: '', message: 'm', timeHint: '' };
  it.each<[string, unknown, boolean]>([
    ['two presets of different skills', { greeting: 'hi', presets: [preset, { ...preset, skill: 'reminder' }] }, true],
    ['two presets of one skill', { greeting: 'hi', presets: [preset, preset] }, false],
    ['three presets', { greeting: 'hi', presets: [preset, { ...preset, skill: 'reminder' }, preset] }, false],
    ['an empty greeting', { greeting: '', presets: [] }, false],
    ['an unknown skill', { greeting: 'hi', presets: [{ ...preset, skill: 'gift' }] }, false],
  ])('first meeting: %s', (_, firstMeet, kept) => {
    expect(decodeGroupFirstMeet(plan({ firstMeet })) !== null).toBe(kept);
  });
});
