export interface DeviceLocaleInfo {
  /** BCP 47 tag of the first preferred locale, when the device reports one. */
  languageTag: string | null;
  /** IANA time zone name, when one is found. */
  timeZone: string | null;
}

/**
 * The canonical form of a well-formed BCP 47 tag, or null. A desktop session under the C locale reports "C",
 * ("POSIX"), which is not a language and must not reach the server as one.
 */
export function canonicalLanguageTag(value: unknown): string | null {
  if (typeof value !== 'string' || !value.trim()) return null;
  if (/^(c|posix)([._@]|$)/i.test(value.trim())) return null;
  try {
    return Intl.getCanonicalLocales(value.trim())[0] ?? null;
  } catch {
    return null;
  }
}

function readLanguageTag(): string | null {
  try {
    const nav = (globalThis as { navigator?: { languages?: readonly string[]; language?: string } }).navigator;
    const candidates = [...(nav?.languages ?? []), nav?.language];
    return candidates.map(canonicalLanguageTag).find((tag) => tag !== null) ?? null;
  } catch {
    return null;
  }
}

/** The global through which the desktop shell hands the page the device's time zone at document start. */
export const SHELL_TIME_ZONE_GLOBAL = '__LURQ_TIME_ZONE__';

const ZONE_NAME = /^[A-Za-z0-9_+-]+(\/[A-Za-z0-9_+-]+)*$/;

function readTimeZone(): string | null {
  // The shell's answer first: the date library's first answer loads its locale data, which costs a start more than
  // anything else the first request needs.
  const fromShell = (globalThis as Record<string, unknown>)[SHELL_TIME_ZONE_GLOBAL];
  if (typeof fromShell === 'string' && fromShell.length <= 64 && ZONE_NAME.test(fromShell)) return fromShell;
  try {
    const zone = Intl.DateTimeFormat().resolvedOptions().timeZone;
    return typeof zone === 'string' && zone ? zone : null;
  } catch {
    return null;
  }
}

function readFromPage(): DeviceLocaleInfo {
  return { languageTag: readLanguageTag(), timeZone: readTimeZone() };
}

let cached: DeviceLocaleInfo | null = null;

/** Read once per start. */
export function getDeviceLocale(): DeviceLocaleInfo {
  cached ??= readFromPage();
  return cached;
}

/** Replaces the device reading; for tests and for a page that knows better at boot. */
export function setDeviceLocale(info: DeviceLocaleInfo | null): void {
  cached = info;
}
