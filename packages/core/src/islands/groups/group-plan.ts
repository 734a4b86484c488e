import { z } from 'zod';
import { lazySchema } from '@lurq/schemas';

/** One thing the group's octopus offers to help with; `skills` are plan-skill ids (possibly none). */
export interface GroupPlanItem {
  title: string;
  description: string;
  skills?: string[];
}

export interface GroupWelcome {
  text: string;
  theme: string;
  locale: string;
}

export interface GroupNarrative {
  understanding?: string;
  assistantRole?: string;
}

export interface GroupFirstMeetPreset {
  skill: 'notebook' | 'reminder';
  title: string;
  description: string;
  message: string;
  timeHint: string;
}

export interface GroupFirstMeet {
  greeting: string;
  presets: GroupFirstMeetPreset[];
}

export interface GroupPlan {
  items: GroupPlanItem[];
  welcome?: GroupWelcome;
  narrative?: GroupNarrative;
  firstMeet?: GroupFirstMeet;
}

const MAX_SKILLS = 11;
const MAX_SKILL_LENGTH = 64;
const WELCOME_MAX = 400;
const UNDERSTANDING_MAX = 8000;
const ASSISTANT_ROLE_MAX = 800;

const planShape = lazySchema(() => z.object({ version: z.literal(1), items: z.array(z.unknown()) }).loose());

const firstMeetSchema = lazySchema(() =>
  z.object({
    greeting: z.string().min(1).max(800),
    presets: z
      .array(
        z.object({
          skill: z.enum(['notebook', 'reminder']),
          title: z.string().min(1).max(120),
          description: z.string().max(2000),
          message: z.string().min(1).max(2400),
          timeHint: z.string().max(120),
        }),
      )
      .max(2)
      .refine((presets) => new Set(presets.map((preset) => preset.skill)).size === presets.length),
  }),
);

/** The plan text the group keeps in its `plan` field. */
export function encodeGroupPlan(plan: GroupPlan): string {
  const out: Record<string, unknown> = {
    version: 1,
    items: plan.items.map((item) =>
      item.skills && item.skills.length > 0
        ? { title: item.title, description: item.description, skills: item.skills }
        : { title: item.title, description: item.description },
    ),
  };
  if (plan.welcome) out.welcome = plan.welcome;
  if (plan.narrative) out.narrative = plan.narrative;
  if (plan.firstMeet) out.firstMeet = plan.firstMeet;
  return JSON.stringify(out);
}

function parsePlanObject(text: string | null | undefined): Record<string, unknown> | null {
  if (!text || !text.trim()) return null;
  try {
    const parsed = planShape.safeParse(JSON.parse(text));
    return parsed.success ? parsed.data : null;
  } catch {
    return null;
  }
}

/** Kept only as a whole: at most 11 non-blank ids of at most 64 characters; repeats collapse. */
function readSkills(value: unknown): string[] | undefined {
  if (!Array.isArray(value) || value.length > MAX_SKILLS) return undefined;
  if (!value.every((skill) => typeof skill === 'string' && skill.trim() && skill.length <= MAX_SKILL_LENGTH))
    return undefined;
  return [...new Set(value as string[])];
}

/** A trimmed text, or undefined when it is not a text, is blank or is longer than `max`. */
function boundedText(value: unknown, max: number): string | undefined {
  if (typeof value !== 'string') return undefined;
  const trimmed = value.trim();
  return trimmed && trimmed.length <= max ? trimmed : undefined;
}

/**
 * The plan's items. A blank plan has none; a text that is not a plan (an older free-text plan) reads as one item
 * holding the whole text; items without a text title and description are skipped.
 */
export function decodeGroupPlan(text: string | null | undefined): GroupPlanItem[] {
  if (!text || !text.trim()) return [];
  const plan = parsePlanObject(text);
  if (!plan) return [{ title: '', description: text }];
  const items: GroupPlanItem[] = [];
  for (const raw of plan.items as unknown[]) {
    if (typeof raw !== 'object' || raw === null) continue;
    const { title, description, skills } = raw as Record<string, unknown>;
    if (typeof title !== 'string' || typeof description !== 'string') continue;
    const kept = readSkills(skills);
    items.push(kept ? { title, description, skills: kept } : { title, description });
  }
  return items;
}

export function decodeGroupWelcome(text: string | null | undefined): GroupWelcome | null {
  const welcome = parsePlanObject(text)?.welcome;
  if (typeof welcome !== 'object' || welcome === null) return null;
  const { text: body, theme, locale } = welcome as Record<string, unknown>;
  const kept = boundedText(body, WELCOME_MAX);
  if (!kept) return null;
  return {
    text: kept,
    theme: typeof theme === 'string' ? theme : '',
    locale: typeof locale === 'string' ? locale : '',
  };
}

export function decodeGroupNarrative(text: string | null | undefined): GroupNarrative | null {
  const narrative = parsePlanObject(text)?.narrative;
  if (typeof narrative !== 'object' || narrative === null) return null;
  const fields = narrative as Record<string, unknown>;
  const understanding = boundedText(fields.understanding, UNDERSTANDING_MAX);
  const assistantRole = boundedText(fields.assistantRole, ASSISTANT_ROLE_MAX);
  if (!understanding && !assistantRole) return null;
  return { ...(understanding ? { understanding } : {}), ...(assistantRole ? { assistantRole } : {}) };
}

export function decodeGroupFirstMeet(text: string | null | undefined): GroupFirstMeet | null {
  const parsed = firstMeetSchema.safeParse(parsePlanObject(text)?.firstMeet);
  return parsed.success ? parsed.data : null;
}
