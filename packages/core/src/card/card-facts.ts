import type { CardBasic, CardGender, GuestCard, UserCard } from '@lurq/schemas';

type Field = 'gender' | 'birthday' | 'mbti' | 'city' | 'school';

/** Gender shows only when switched on explicitly and not "HIDDEN"; every other fact unless switched off. */
export function isCardBasicVisible(basic: CardBasic, field: Field): boolean {
  const visibility = basic.visibility ?? {};
  if (field === 'gender') return visibility.gender === true && basic.gender !== null && basic.gender !== 'HIDDEN';
  return visibility[field] !== false;
}

/** The facts others may read: every invisible one nulled. */
export function publicCardBasic(basic: CardBasic): CardBasic {
  const pick = <T>(field: Field, value: T): T | null => (isCardBasicVisible(basic, field) ? value : null);
  return {
    ...basic,
    gender: pick('gender', basic.gender ?? null),
    birthday: pick('birthday', basic.birthday ?? null),
    mbti: pick('mbti', basic.mbti ?? null),
    city: pick('city', basic.city ?? null),
    school: pick('school', basic.school ?? null),
  };
}

export type ZodiacSign =
  | 'capricorn'
  | 'aquarius'
  | 'pisces'
  | 'aries'
  | 'taurus'
  | 'gemini'
  | 'cancer'
  | 'leo'
  | 'virgo'
  | 'libra'
  | 'scorpio'
  | 'sagittarius';

// Each month's sign from its start day on; earlier days take the previous month's sign.
const STARTS: readonly [number, ZodiacSign][] = [
  [20, 'aquarius'],
  [19, 'pisces'],
  [21, 'aries'],
  [20, 'taurus'],
  [21, 'gemini'],
  [21, 'cancer'],
  [23, 'leo'],
  [23, 'virgo'],
  [23, 'libra'],
  [23, 'scorpio'],
  [22, 'sagittarius'],
  [22, 'capricorn'],
];

const SIGNS = new Set<string>(STARTS.map(([, sign]) => sign));

export const isZodiacSign = (value: string): value is ZodiacSign => SIGNS.has(value);

/** The sign of a "YYYY-MM-DD" birthday, or null for anything else. */
export function zodiacFromBirthday(birthday: string | null | undefined): ZodiacSign | null {
  const match = /^(\d{4})-(\d{2})-(\d{2})$/.exec(birthday ?? '');
  if (!match) return null;
  const month = Number(match[2]);
  const day = Number(match[3]);
  if (month < 1 || month > 12 || day < 1 || day > 31) return null;
  const [start, sign] = STARTS[month - 1]!;
  return day >= start ? sign : STARTS[(month + 10) % 12]![1];
}

/** What a profile page draws of a card, own or another user's. */
export interface ProfileCardView {
  gender: CardGender | null;
  /** A sign name ("leo"), or the label the server wrote for another user's card. */
  zodiac: string | null;
  mbti: string | null;
  city: string | null;
  school: string | null;
  about: string | null;
  /** In display order: picked tags first, then the other adopted ones. */
  tags: { id: number; title: string; subtitle: string | null }[];
}

const blankToNull = (value: string | null | undefined) => (value && value.trim() ? value : null);

/** The adopted tags in display order: the picks in pick order, then the rest of the adopted tags. */
export function orderedAdopted(card: Pick<UserCard, 'picks' | 'tags'>): UserCard['tags'] {
  const adopted = card.tags.filter((tag) => tag.status === 'ADOPTED');
  const picked = card.picks.flatMap((id) => adopted.filter((tag) => tag.id === id));
  return [...picked, ...adopted.filter((tag) => !card.picks.includes(tag.id))];
}

export function ownCardView(card: UserCard): ProfileCardView {
  const basic = publicCardBasic(card.basic);
  const zodiac = zodiacFromBirthday(basic.birthday);
  return {
    gender: basic.gender ?? null,
    zodiac,
    mbti: blankToNull(basic.mbti),
    city: blankToNull(basic.city),
    school: blankToNull(basic.school),
    about: blankToNull(card.sign.about),
    tags: orderedAdopted(card).map((tag) => ({ id: tag.id, title: tag.tagTitle, subtitle: blankToNull(tag.subtitle) })),
  };
}

/** Another user's card for display: the server already left out what they keep private; never a birthday. */
export function guestCardOf(guest: GuestCard): ProfileCardView {
  const vitals = guest.vitals;
  return {
    gender: vitals?.gender && vitals.gender !== 'HIDDEN' ? vitals.gender : null,
    zodiac: blankToNull(vitals?.zodiac),
    mbti: blankToNull(vitals?.mbti),
    city: blankToNull(vitals?.city),
    school: blankToNull(vitals?.school),
    about: blankToNull(guest.sign?.about),
    tags: guest.tags.map((tag) => ({ id: tag.id, title: tag.title, subtitle: blankToNull(tag.subtitle) })),
  };
}

/** No about text and no tags on the card: the own page offers the setup guide instead. */
export function isCardEmpty(card: Pick<UserCard, 'sign' | 'tags'>): boolean {
  return !blankToNull(card.sign.about) && !card.tags.some((tag) => tag.status === 'ADOPTED');
}

export function needsCardSetupDot(guideSeen: boolean | null, card: UserCard | null): boolean {
  return guideSeen === false && card !== null && isCardEmpty(card);
}
