import { describe, expect, it } from 'vitest';
import { createHttpClient } from '../http/http-client.ts';
import { createFakeTransport, ok } from '../testing/fake-transport.ts';
import { createOnboardingApi } from './onboarding-api.ts';

const preset = (overrides: Record<string, unknown> = {}) => ({
  id: 'p1',
  title: 'Walk',
  userMessage: 'Walk',
  ...overrides,
});

function apiAnswering(data: unknown) {
  const { transport, calls } = createFakeTransport(() => ok(data));
  return {
    api: createOnboardingApi(createHttpClient({ baseUrl: 'http://h', getContext: () => ({}), fetchImpl: transport })),
    calls,
  };
}

describe('onboarding presets', () => {
  it.each<[string, 'dock' | 'COLLABORATION_GROUP', string]>([
    ['dock', 'dock', 'Unexpected onboarding presets source'],
    ['collaboration group', 'COLLABORATION_GROUP', 'Unexpected multi group reminder presets source'],
  ])('refuses a %s reply of another source', async (_name, source, message) => {
    const { api } = apiAnswering({ source: 'default', presets: [preset()] });
    await expect(api.fetchReminderPresets({ source })).rejects.toThrow(message);
  });

  it.each<[string, Record<string, unknown>, string]>([
    ['a source before the version', { source: 'dock', version: 2 }, 'source=dock'],
    ['version 2', { version: 2 }, 'version=2'],
    ['nothing', {}, ''],
  ])('asks with %s', async (_name, options, query) => {
    const { api, calls } = apiAnswering({ source: 'dock', presets: [] });
    await api.fetchNotebookPresets(options);
    expect(new URL(calls[0]!.url).search).toBe(query ? `?${query}` : '');
  });

  it.each<[string, Record<string, unknown>, 'fails' | unknown]>([
    ['a template without "{text}" fails the whole reply', { input: { messageTemplate: 'Hi' } }, 'fails'],
    ['a blank title fails the whole reply', { title: '  ' }, 'fails'],
    ['maxLength 0 only nulls the input', { input: { maxLength: 0, messageTemplate: 'Hi {text}' } }, null],
    [
      'a good input is kept',
      { input: { maxLength: 20, messageTemplate: 'Hi {text}' } },
      { maxLength: 20, messageTemplate: 'Hi {text}' },
    ],
  ])('%s', async (_name, overrides, input) => {
    const { api } = apiAnswering({ presets: [preset(overrides)], extra: 1 });
    const reply = api.fetchReminderPresets();
    if (input === 'fails') await expect(reply).rejects.toMatchObject({ code: 'validation_failed' });
    else await expect(reply).resolves.toMatchObject({ extra: 1, presets: [{ input }] });
  });
});
