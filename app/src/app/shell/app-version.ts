import { APP_VERSION, BUILD_NUMBER, MARKET_REGION, PRODUCT_WEB_ORIGIN } from '../edition';

export function resolveBuildNumber(): string | undefined {
  return BUILD_NUMBER && BUILD_NUMBER.trim() ? BUILD_NUMBER.trim() : undefined;
}

/** "1.11.1 (10110110)", or the version alone when the build has no number. */
export function getAppVersionLabel(version?: string, buildNumber: string | undefined = resolveBuildNumber()): string {
  const shown = version ?? APP_VERSION;
  return buildNumber ? `${shown} (${buildNumber})` : shown;
}

export function getDesktopUpdateDownloadUrl(
  region: string = MARKET_REGION,
  origin: string = PRODUCT_WEB_ORIGIN,
): string {
  return region === 'overseas' ? `${origin}/download` : `${origin}/`;
}
