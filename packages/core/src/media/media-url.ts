import { getAppBuildConfig } from '../env/app-config.ts';

export interface MediaUrlPolicy {
  /** The page's own origin (the shell's asset scheme, or the web host). */
  pageOrigin: string | null;
  /** Only in a build for local use: the loopback stand-in's origin. */
  standInOrigin: string | null;
}

// Scheme and host: a custom scheme such as the shell's page scheme has no serialisable `origin`.
const originOf = (url: { protocol: string; host: string }) => `${url.protocol}//${url.host}`;

function currentPolicy(): MediaUrlPolicy {
  const location = (globalThis as { location?: { protocol?: unknown; host?: unknown } }).location;
  const known = typeof location?.protocol === 'string' && typeof location.host === 'string';
  return {
    pageOrigin: known ? originOf(location as { protocol: string; host: string }) : null,
    standInOrigin: getAppBuildConfig().standInOrigin,
  };
}

/**
 * The one check every image, audio, sticker, emoji, card and avatar URL passes before the page loads it: https,
 * the page's own origin, or (in a build for local use only) the configured stand-in. No credentials in the URL.
 */
export function isAllowedMediaUrl(value: unknown, policy: MediaUrlPolicy = currentPolicy()): boolean {
  if (typeof value !== 'string' || value.length === 0 || value.length > 4096) return false;
  let url: URL;
  try {
    url = new URL(value);
  } catch {
    return false;
  }
  if (url.username || url.password) return false;
  if (url.protocol === 'https:') return true;
  const origin = originOf(url);
  return origin === policy.pageOrigin || (policy.standInOrigin !== null && origin === policy.standInOrigin);
}
