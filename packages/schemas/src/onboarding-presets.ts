import { z } from 'zod';
import { lazySchema } from './lazy-schema.ts';

const nonBlank = lazySchema(() => z.string().refine((value) => value.trim().length > 0, 'must not be blank'));

/** What a preset asks the person to type before it is sent; its template's "{text}" takes the typed words. */
export const presetInputSchema = lazySchema(() =>
  z.object({
    placeholder: z.string().optional(),
    placeholderDirect: z.string().optional(),
    examples: z.array(z.string()).optional(),
    examplesDirect: z.array(z.string()).optional(),
    messageTemplate: z.string().optional(),
    maxLength: z.number().int().positive().optional(),
  }),
);

export const PRESET_TEXT_PLACEHOLDER = '{text}';
export type PresetInput = z.output<typeof presetInputSchema>;

/**
 * One preset. An `input` that fails its own rules reads as null, but a message template without the "{text}"
 * slot is checked on the preset itself: it would send the user's words nowhere, so the whole reply is refused.
 */
const onboardingPresetSchema = lazySchema(() =>
  z
    .looseObject({
      id: z.union([z.string().min(1), z.number()]),
      title: nonBlank,
      userMessage: nonBlank,
      subtitle: z.string().optional(),
      input: z.unknown().optional(),
    })
    .superRefine((preset, ctx) => {
      const input = preset.input;
      const template =
        typeof input === 'object' && input !== null ? (input as Record<string, unknown>).messageTemplate : undefined;
      if (typeof template === 'string' && !template.includes(PRESET_TEXT_PLACEHOLDER)) {
        ctx.addIssue({ code: 'custom', path: ['input', 'messageTemplate'], message: 'must contain {text}' });
      }
    })
    .transform((preset) => ({
      ...preset,
      input: preset.input === undefined ? undefined : (presetInputSchema.safeParse(preset.input).data ?? null),
    })),
);

/** Ready-made reminders or notebook entries; members this client does not know pass through unchanged. */
export const onboardingPresetsSchema = lazySchema(() =>
  z.looseObject({
    source: z.string().nullish(),
    entry: z.object({ title: nonBlank, subtitle: z.string().optional() }).optional(),
    presets: z.array(onboardingPresetSchema),
  }),
);

export type OnboardingPreset = z.output<typeof onboardingPresetSchema>;
export type OnboardingPresets = z.output<typeof onboardingPresetsSchema>;
