/** The companion skills a group plan can name, by group; each has a name "recruitment.plan.skill.<id>" and an icon. */
export const planSkills = {
  daily: ['reminder', 'notebook', 'photos'],
  play: ['draw', 'gomoku', 'oyster'],
  curiosity: ['tarot', 'qian', 'dice', 'rps', 'food'],
} as const;

export type PlanSkillId = (typeof planSkills)[keyof typeof planSkills][number];

export const PLAN_SKILL_IDS: readonly PlanSkillId[] = Object.values(planSkills).flat();

export function isPlanSkill(id: string): id is PlanSkillId {
  return (PLAN_SKILL_IDS as readonly string[]).includes(id);
}

/** The label of a skill chip: the plan-skill name for a known id, else "Conversation". */
export function planSkillLabelKey(id: string): string {
  return isPlanSkill(id) ? `recruitment.plan.skill.${id}` : 'collaboration.conversationSkill';
}
