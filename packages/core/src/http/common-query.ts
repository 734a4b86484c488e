import { CARD_CATALOG_VERSION } from '@lurq/schemas';
import { getAppBuildConfig, isOverseas } from '../env/app-config.ts';
import { getDeviceLocale } from '../env/device-locale.ts';
import type { QueryMap } from './request-url.ts';

export interface CommonQueryInput {
  channel?: string | null;
  version?: string | null;
  build?: string | number | null;
  deviceId?: string | null;
  flavor?: string | null;
  platform?: string | null;
}

function trimmed(value: string | null | undefined): string {
  return typeof value === 'string' ? value.trim() : '';
}

/** Channel, version, build and the optional device values; the desktop has no device id or flavour. */
export function buildCommonQueryParams(input: CommonQueryInput): QueryMap {
  const query: QueryMap = {
    channel: trimmed(input.channel) || 'dev',
    version: trimmed(input.version) || '0.0.0',
    build:
      typeof input.build === 'number' && Number.isFinite(input.build)
        ? String(Math.trunc(input.build))
        : trimmed(input.build as string | null | undefined) || '0',
  };
  const deviceId = trimmed(input.deviceId);
  if (deviceId) query.deviceId = deviceId;
  const flavor = trimmed(input.flavor);
  if (flavor) query.flavor = flavor;
  if (input.platform === 'ios' || input.platform === 'android') query.platform = input.platform;
  return query;
}

let staticQuery: QueryMap | null = null;

/** Common query values of every request; the static part is computed once per start. */
export function getBaseQuery(): QueryMap {
  if (!staticQuery) {
    const cfg = getAppBuildConfig();
    const device = getDeviceLocale();
    staticQuery = {
      cardCatalog: CARD_CATALOG_VERSION,
      ...buildCommonQueryParams({ channel: cfg.channel, version: cfg.version, build: cfg.buildNumber }),
      api_region: isOverseas() ? 'global' : 'cn',
    };
    if (device.languageTag) staticQuery.api_lang = device.languageTag;
    if (device.timeZone) staticQuery.api_tz = device.timeZone;
  }
  return staticQuery;
}

/** Forget the computed values; for tests and after `configureAppBuild` at boot. */
export function resetBaseQuery(): void {
  staticQuery = null;
}
