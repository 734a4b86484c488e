import { orderedAdopted, zodiacFromBirthday } from '@lurq/core';
import type { UserCard } from '@lurq/schemas';
import { useNavigate } from 'react-router';
import { useHasRoute } from '../../../app/feature-api/app-services';
import { useI18n } from '../../../ui/i18n/i18n';
import { MeCard, MeRow, SectionLabel } from '../../../ui/primitives/settings-kit';
import { color } from '../../../ui/tokens/color';
import { fontSize, radius } from '../../../ui/tokens/tokens';
import { Dot } from './profile-empty-guide';
import { useFactLabels } from './profile-facts';

const SHOWN_TAGS = 7;

function useBasicLine(card: UserCard): string | null {
  const basic = card.basic;
  const labels = useFactLabels({
    gender: basic.gender ?? null,
    zodiac: zodiacFromBirthday(basic.birthday),
    mbti: null,
    city: null,
    school: null,
    about: null,
    tags: [],
  });
  const parts = [
    labels.gender,
    labels.zodiac,
    basic.mbti,
    basic.city ? `\u{1F4CD} ${basic.city}` : null,
    basic.school ? `\u{1F393} ${basic.school}` : null,
  ].filter((part): part is string => Boolean(part));
  return parts.length > 0 ? parts.join(' · ') : null;
}

/** The card's sections on the profile settings page; each opens its editor once that editor exists. */
export function CardSummaryRows({ card }: { card: UserCard }) {
  const { t } = useI18n();
  const navigate = useNavigate();
  const hasBasic = useHasRoute('settings/card-basic/index');
  const hasTags = useHasRoute('settings/card/index');
  const basicLine = useBasicLine(card);
  const tags = orderedAdopted(card);
  const about = card.sign.about?.trim() ? card.sign.about : null;
  const summary = (text: string, empty: boolean) => (
    <div style={{ padding: '0 16px 14px', color: empty ? color.textTertiary : color.textBody, fontSize: fontSize.sm }}>
      {text}
    </div>
  );
  return (
    <>
      <SectionLabel>{t('card.basic.title')}</SectionLabel>
      <MeCard>
        <MeRow
          title={t('card.basic.title')}
          onPress={hasBasic ? () => void navigate('/settings/card-basic') : undefined}
        />
        {summary(basicLine ?? t('card.summary.basicEmpty'), basicLine === null)}
      </MeCard>
      <SectionLabel>{t('card.about.title')}</SectionLabel>
      <MeCard>{summary(about ?? t('card.about.summaryEmpty'), about === null)}</MeCard>
      <SectionLabel>{t('card.tags.title')}</SectionLabel>
      <MeCard>
        <MeRow
          title={t('card.tags.title')}
          onPress={hasTags ? () => void navigate('/settings/card') : undefined}
          trailing={
            <span style={{ display: 'inline-flex', alignItems: 'center', gap: 6 }}>
              <span
                style={{
                  padding: '1px 8px',
                  borderRadius: radius.pill,
                  background: color.bgSubtle,
                  color: color.textSecondary,
                  fontSize: fontSize.xs,
                }}
              >
                {tags.length}
              </span>
              {card.newCount > 0 ? <Dot /> : null}
            </span>
          }
        />
        {tags.length === 0 ? (
          summary(t('card.moduleEmpty'), true)
        ) : (
          <div style={{ display: 'flex', flexWrap: 'wrap', gap: 6, padding: '0 16px 14px' }}>
            {tags.slice(0, SHOWN_TAGS).map((tag) => (
              <span
                key={tag.id}
                style={{
                  padding: '4px 10px',
                  borderRadius: radius.pill,
                  background: color.accentSoft,
                  color: color.accentText,
                  fontSize: fontSize.xs,
                }}
              >
                {tag.tagTitle}
              </span>
            ))}
            {tags.length > SHOWN_TAGS ? (
              <span style={{ color: color.textSecondary, fontSize: fontSize.xs, alignSelf: 'center' }}>
                {`+${tags.length - SHOWN_TAGS}`}
              </span>
            ) : null}
          </div>
        )}
      </MeCard>
    </>
  );
}
