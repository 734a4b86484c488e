import { z } from 'zod';
import { lazySchema } from './lazy-schema.ts';

const MATERIAL_VISUALS = {
  'generic-b': { kind: 'generic', intent: 'stay_connected' },
  notebook: { kind: 'generic', intent: 'collect_ideas' },
  reminder: { kind: 'generic', intent: 'remember_plan' },
  'gomoku-c2': { kind: 'specific', intent: 'play_together' },
  'studio-guess-b': { kind: 'specific', intent: 'play_together' },
  'studio-collage-a': { kind: 'specific', intent: 'play_together' },
  'oyster-b': { kind: 'specific', intent: 'tend_island' },
} as const;

type MaterialVisualKey = keyof typeof MATERIAL_VISUALS;
const VISUAL_KEYS = Object.keys(MATERIAL_VISUALS) as [MaterialVisualKey, ...MaterialVisualKey[]];

const adId = lazySchema(() => z.string().regex(/^[1-9]\d{0,24}$/));
const nonEmpty = lazySchema(() => z.string().trim().min(1));

export const onboardingMaterialSchema = lazySchema(() =>
  z
    .object({
      materialNumber: z
        .string()
        .regex(/^#\d{1,32}$/)
        .nullish(),
      creativeId: adId.nullish(),
      advertiserId: adId.nullish(),
      mappingVersion: z.union([z.string(), z.number()]).nullish(),
      title: nonEmpty,
      description: nonEmpty,
      invitation: nonEmpty,
      shareTitle: nonEmpty,
      shareDescription: nonEmpty,
      h5Title: nonEmpty,
      h5Description: nonEmpty,
      opening: z.string().max(200).optional(),
      relationship: z.enum(['partner', 'friend', 'family', 'gaming_buddy', 'unspecified']),
      visualKey: z.enum(VISUAL_KEYS),
    })
    .refine((m) => Boolean(m.materialNumber) || (Boolean(m.creativeId) && Boolean(m.advertiserId)), {
      message: 'Material needs a material number or both ad ids',
    })
    .transform((m) => ({ ...m, ...MATERIAL_VISUALS[m.visualKey] })),
);

export const onboardingDecisionSchema = lazySchema(() =>
  z.object({
    decisionId: z.uuid(),
    experimentId: z.string().nullable(),
    eligible: z.boolean(),
    variant: z.enum(['A', 'B']).nullable(),
    reason: z.string(),
    decidedAt: z.iso.datetime({ offset: true }),
    material: onboardingMaterialSchema.nullable(),
    completed: z.boolean(),
    suppressed: z.boolean(),
  }),
);

export type OnboardingMaterial = z.output<typeof onboardingMaterialSchema>;
export type OnboardingDecision = z.output<typeof onboardingDecisionSchema>;
