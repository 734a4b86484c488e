import { guestCardSchema, userCardSchema } from '@lurq/schemas';
import { describe, expect, it } from 'vitest';
import { guestCardOf, isCardBasicVisible, isCardEmpty, ownCardView, zodiacFromBirthday } from './card-facts.ts';

const tag = (id: number, status: string, title = `t${id}`) => ({
  id,
  module: 'module_custom',
  field: 'custom',
  tagTitle: title,
  subtitle: null,
  source: 'CUSTOM',
  status,
});

const card = (overrides: Record<string, unknown> = {}) =>
  userCardSchema.parse({
    basic: { gender: null, birthday: null, mbti: null, city: null, school: null },
    sign: { goal: null, motto: null, about: null },
    picks: [],
    theme: 'iris',
    title: null,
    tags: [],
    newCount: 0,
    ...overrides,
  });

describe('card facts', () => {
  it.each<[string, string | null]>([
    ['2000-01-19', 'capricorn'],
    ['2000-01-20', 'aquarius'],
    ['1999-12-22', 'capricorn'],
    ['1999-12-21', 'sagittarius'],
    ['2001-07-23', 'leo'],
    ['2001-13-01', null],
    ['01-07-2001', null],
  ])('the birthday %s is %s', (birthday, sign) => {
    expect(zodiacFromBirthday(birthday)).toBe(sign);
  });

  it.each<[string, Record<string, unknown>, boolean]>([
    ['gender needs an explicit yes', { gender: 'FEMALE' }, false],
    ['gender shown when switched on', { gender: 'FEMALE', visibility: { gender: true } }, true],
    ['"HIDDEN" is never shown', { gender: 'HIDDEN', visibility: { gender: true } }, false],
  ])('%s', (_name, basic, visible) => {
    expect(isCardBasicVisible(card({ basic }).basic, 'gender')).toBe(visible);
  });

  it('shows picked tags in pick order, then the other adopted ones, and hides switched-off facts', () => {
    const view = ownCardView(
      card({
        basic: { city: 'Lisbon', school: 'Tech', birthday: '2000-08-01', visibility: { school: false } },
        picks: [3, 1],
        tags: [tag(1, 'ADOPTED'), tag(2, 'ADOPTED'), tag(3, 'ADOPTED'), tag(4, 'NEW')],
      }),
    );
    expect(view).toMatchObject({ city: 'Lisbon', school: null, zodiac: 'leo' });
    expect(view.tags.map((t) => t.id)).toEqual([3, 1, 2]);
  });

  it('counts a card with only suggestions as empty', () => {
    expect(isCardEmpty(card({ tags: [tag(4, 'NEW')] }))).toBe(true);
    expect(isCardEmpty(card({ sign: { about: 'Hi' } }))).toBe(false);
  });

  it('reads a guest card leniently but not without its public card', () => {
    const guest = guestCardSchema.parse({
      card: { userNo: '2', nickname: 'Theo' },
      friendState: 'SOMETHING_NEW',
      vitals: { gender: 'MALE', birthday: '2000-01-01', city: 'Oslo' },
      tags: [{ id: 1, title: 'Chess' }, { id: 'x' }],
    });
    expect(guest.friendState).toBe('NONE');
    expect(guestCardOf(guest)).toMatchObject({ gender: 'MALE', city: 'Oslo', tags: [{ id: 1, title: 'Chess' }] });
    expect(guestCardSchema.safeParse({ card: 'oops', friendState: 'FRIENDS' }).success).toBe(false);
  });
});
