import { onboardingPresetsSchema, type OnboardingPresets } from '@lurq/schemas';
import { parseStrict } from '../errors/validation-error.ts';
import type { HttpClient } from '../http/http-types.ts';
import type { QueryMap } from '../http/request-url.ts';

/** The server answered presets of another source than the one asked for. */
export class OnboardingPresetsSourceError extends Error {
  readonly code = 'unexpected_source';
}

export interface ReminderPresetOptions {
  source?: 'COLLABORATION_GROUP' | 'dock';
  version?: 2;
}

export interface NotebookPresetOptions {
  source?: 'dock';
  version?: 2;
}

const SOURCE_MISMATCH: Readonly<Record<string, string>> = {
  dock: 'Unexpected onboarding presets source',
  COLLABORATION_GROUP: 'Unexpected multi group reminder presets source',
};

export interface OnboardingApi {
  fetchReminderPresets(options?: ReminderPresetOptions): Promise<OnboardingPresets>;
  fetchNotebookPresets(options?: NotebookPresetOptions): Promise<OnboardingPresets>;
}

/** The ready-made reminders and notebook entries that preset tickets and first meetings offer. */
export function createOnboardingApi(http: HttpClient): OnboardingApi {
  const fetchPresets = async (path: string, options: { source?: string; version?: 2 }) => {
    const query: QueryMap = options.source ? { source: options.source } : options.version === 2 ? { version: '2' } : {};
    const presets = parseStrict(onboardingPresetsSchema, await http.get(path, { query }));
    const mismatch = options.source ? SOURCE_MISMATCH[options.source] : undefined;
    if (mismatch && presets.source !== options.source) throw new OnboardingPresetsSourceError(mismatch);
    return presets;
  };
  return {
    fetchReminderPresets: (options = {}) => fetchPresets('/api/onboarding/reminder-presets', options),
    fetchNotebookPresets: (options = {}) => fetchPresets('/api/onboarding/notebook-presets', options),
  };
}
