import { launchConfigSchema, launchSettingsSchema, type LaunchConfig, type LaunchSettings } from '@lurq/schemas';
import { parseStrict } from '../errors/validation-error.ts';
import type { HttpClient, RequestOptions } from '../http/http-types.ts';

/** GET "/api/launch": the launch result for this application version. */
export async function callLaunch(
  http: HttpClient,
  appVersion: string,
  headers?: Record<string, string>,
): Promise<LaunchConfig> {
  const reply = await http.get('/api/launch', { query: { appVersion }, ...(headers ? { headers } : {}) });
  return parseStrict(launchConfigSchema, reply);
}

/** GET "/api/launch/settings": only the feature settings. */
export async function callLaunchSettings(
  http: HttpClient,
  appVersion: string,
  headers?: Record<string, string>,
  options: RequestOptions = {},
): Promise<LaunchSettings> {
  const reply = await http.get('/api/launch/settings', {
    ...options,
    query: { ...options.query, appVersion },
    ...(headers ? { headers: { ...options.headers, ...headers } } : {}),
  });
  return parseStrict(launchSettingsSchema, reply);
}
