export interface DeviceLocaleInfo {
  /** BCP 47 tag of the first preferred locale, when the device reports one. */
  languageTag: string | null;
  /** IANA time zone name, when one is found. */
  timeZone: string | null;
}

function readFromPage(): DeviceLocaleInfo {
  let languageTag: string | null = null;
  let timeZone: string | null = null;
  try {
    const nav = (globalThis as { navigator?: { languages?: readonly string[]; language?: string } }).navigator;
    const first = nav?.languages?.[0] ?? nav?.language;
    languageTag = typeof first === 'string' && first.trim() ? first.trim() : null;
  } catch {
    languageTag = null;
  }
  try {
    const zone = Intl.DateTimeFormat().resolvedOptions().timeZone;
    timeZone = typeof zone === 'string' && zone ? zone : null;
  } catch {
    timeZone = null;
  }
  return { languageTag, timeZone };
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
