import { getAppBuildConfig, getMarketRegion } from '@lurq/core';

/** "1.11.1 (10110110)", or the version alone when the build has no number. */
export function getAppVersionLabel(version?: string, buildNumber: string | number = getAppBuildConfig().buildNumber): string {
  const shown = version ?? getAppBuildConfig().version;
  const number = String(buildNumber).trim();
  return number ? `${shown} (${number})` : shown;
}

export function getDesktopUpdateDownloadUrl(
  region: string = getMarketRegion(),
  origin: string = getAppBuildConfig().productWebOrigin,
): string {
  return region === 'overseas' ? `${origin}/download` : `${origin}/`;
}
