import { isZodiacSign, textKeys, type ProfileCardView } from '@lurq/core';
import { Icon } from '../../../ui/icons/icon';
import { useI18n } from '../../../ui/i18n/i18n';
import { color } from '../../../ui/tokens/color';
import { fontSize } from '../../../ui/tokens/tokens';

export const GENDER_KEYS = textKeys('card.gender.FEMALE', 'card.gender.MALE', 'card.gender.NON_BINARY');
export const ZODIAC_KEYS = textKeys(
  'card.zodiac.aries',
  'card.zodiac.taurus',
  'card.zodiac.gemini',
  'card.zodiac.cancer',
  'card.zodiac.leo',
  'card.zodiac.virgo',
  'card.zodiac.libra',
  'card.zodiac.scorpio',
  'card.zodiac.sagittarius',
  'card.zodiac.capricorn',
  'card.zodiac.aquarius',
  'card.zodiac.pisces',
);

/** The labels of a card's first fact line: gender, zodiac sign, MBTI type. */
export function useFactLabels(card: ProfileCardView): { gender: string | null; zodiac: string | null } {
  const { t } = useI18n();
  const zodiac =
    card.zodiac === null ? null : isZodiacSign(card.zodiac) ? t(`card.zodiac.${card.zodiac}`) : card.zodiac;
  const gender = card.gender && card.gender !== 'HIDDEN' ? t(`card.gender.${card.gender}`) : null;
  return { gender, zodiac };
}

const line = { display: 'flex', gap: 10, flexWrap: 'wrap', justifyContent: 'center' } as const;

/** Two lines of public facts: who (gender, sign, type), then where (city, school); nothing when all are empty. */
export function ProfileFacts({ card }: { card: ProfileCardView }) {
  const { gender, zodiac } = useFactLabels(card);
  const first = [gender, zodiac, card.mbti].filter((part): part is string => Boolean(part));
  if (first.length === 0 && !card.city && !card.school) return null;
  return (
    <div
      style={{ display: 'flex', flexDirection: 'column', gap: 4, color: color.textSecondary, fontSize: fontSize.sm }}
    >
      {first.length > 0 ? (
        <div style={line}>
          {first.map((part) => (
            <span key={part}>{part}</span>
          ))}
        </div>
      ) : null}
      {card.city || card.school ? (
        <div style={line}>
          {card.city ? (
            <span style={{ display: 'inline-flex', alignItems: 'center', gap: 3 }}>
              <Icon name="map-pin" size={13} color={color.textSecondary} />
              {card.city}
            </span>
          ) : null}
          {card.school ? <span>{`\u{1F393} ${card.school}`}</span> : null}
        </div>
      ) : null}
    </div>
  );
}
