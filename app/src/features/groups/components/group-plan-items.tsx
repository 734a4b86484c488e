import { isPlanSkill, planSkillLabelKey, type GroupPlanItem } from '@lurq/core';
import { AGENT_MASCOT_IMAGES } from '../../../assets/art/mascot.generated';
import { PLAN_SKILL_ICONS } from '../../../assets/art/skills.generated';
import { useI18n } from '../../../ui/i18n/i18n';
import { color } from '../../../ui/tokens/color';

const picture = (skill: string | undefined) =>
  skill && isPlanSkill(skill) ? PLAN_SKILL_ICONS[skill] : AGENT_MASCOT_IMAGES.pink;

/** A group plan's items: the first skill's picture, title, description and one chip per skill. */
export function GroupPlanItems({
  items,
  variant = 'introduction',
}: {
  items: readonly GroupPlanItem[];
  variant?: 'introduction' | 'recruitment';
}) {
  const { t } = useI18n();
  const large = variant === 'recruitment';
  if (items.length === 0) {
    return <p style={{ margin: 0, color: color.textBody }}>{t('collaboration.noSuggestions')}</p>;
  }
  return (
    <div>
      {items.map((item, index) => {
        const skills = item.skills?.length ? item.skills : ['chat'];
        return (
          <div
            key={`${index}-${item.title}`}
            data-plan-item={index}
            style={{
              display: 'flex',
              gap: 12,
              padding: '12px 0',
              borderTop: index > 0 ? `1px solid ${color.borderSubtle}` : undefined,
            }}
          >
            <img
              src={picture(item.skills?.[0])}
              alt=""
              width={40}
              height={40}
              style={{ imageRendering: 'pixelated' }}
            />
            <div style={{ flex: 1, minWidth: 0 }}>
              <div style={{ fontWeight: 600, fontSize: large ? 17 : 15, color: color.textPrimary }}>{item.title}</div>
              <div style={{ marginTop: 4, fontSize: large ? 15 : 13, color: color.textBody, lineHeight: 1.45 }}>
                {item.description}
              </div>
              <div style={{ display: 'flex', flexWrap: 'wrap', gap: 6, marginTop: 8 }}>
                {skills.map((skill) => (
                  <span
                    key={skill}
                    data-skill-chip={skill}
                    style={{
                      display: 'inline-flex',
                      alignItems: 'center',
                      gap: 4,
                      padding: '2px 8px 2px 4px',
                      borderRadius: 12,
                      background: color.accentSoft,
                      color: color.accentText,
                      fontSize: large ? 14 : 12,
                    }}
                  >
                    <img src={picture(skill)} alt="" width={18} height={18} style={{ imageRendering: 'pixelated' }} />
                    {t(planSkillLabelKey(skill))}
                  </span>
                ))}
              </div>
            </div>
          </div>
        );
      })}
    </div>
  );
}
